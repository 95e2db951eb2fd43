import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { mainWindow, settle, USER } from "../testing/mainWindow";
import { TOKEN_A } from "../testing/memoryCredentials";
import { RoutedService } from "../testing/routedService";
import { wordEntry } from "../testing/words";

afterEach(cleanup);

const FACETS = { pos: ["adjective", "noun"], genre: ["literary"], mood: ["calm", "sad"], intensity: [1, 2] };

/** A service whose search finds `total` words and answers each page with up to 24 of them. */
function searching(total: number) {
  return new RoutedService().on("POST search", (body: { page: number }) => {
    const count = Math.max(0, Math.min(24, total - (body.page - 1) * 24));
    const hits = Array.from({ length: count }, (_, i) => ({ word: wordEntry(`word${(body.page - 1) * 24 + i + 1}`) }));
    return { body: { hits, total, facets: FACETS } };
  });
}

const button = (name: string) => screen.getByRole<HTMLButtonElement>("button", { name });
const select = (key: string) => screen.getByRole<HTMLSelectElement>("combobox", { name: key });

describe("Discover", () => {
  it("searches an empty query on page 1 at sign-in, and shows the facets with their empty choices", async () => {
    const service = searching(3);
    await mainWindow({ service });
    expect(service.sent("POST search")).toEqual([
      { q: "", page: 1, filters: {}, sort: "relevance", mode: "General", targetIntensity: null },
    ]);
    expect(document.querySelectorAll(".word-card")).toHaveLength(3);
    expect(screen.getByText("3 words")).toBeTruthy();
    expect([...select("pos").options].map((o) => o.text)).toEqual(["Part of speech", "adjective", "noun"]);
    expect([...select("intensity").options].map((o) => o.text)).toEqual(["intensity", "1", "2"]);
    expect(["genre", "mood"].map((key) => select(key).options[0].text)).toEqual(["genre", "mood"]);
  });

  it("keeps the sign-in's confirmation readable after the first load, while navigation clears the status line", async () => {
    const service = searching(3);
    const { page, credentials } = await mainWindow({ signedIn: false, service });
    // As a pairing leaves it: the token stored, then the account named with its confirmation.
    credentials.token = TOKEN_A;
    act(() => page.state.set({ signedInUser: USER, statusText: "Your account is connected." }));
    await settle();
    expect(service.sent("POST search")).toHaveLength(1);
    expect(screen.getByRole("status").textContent).toBe("Your account is connected.");
    fireEvent.click(screen.getByRole("button", { name: /Library$/ }));
    await settle();
    expect(screen.getByRole("status").textContent).not.toBe("Your account is connected.");
  });

  it("starts again at page 1 on a facet choice, and sends the empty choice as an empty list", async () => {
    const service = searching(60);
    await mainWindow({ service });
    fireEvent.click(button("Next"));
    await settle();
    fireEvent.change(select("mood"), { target: { value: "calm" } });
    await settle();
    fireEvent.change(select("mood"), { target: { value: "" } });
    await settle();
    expect(service.sent("POST search").map((b) => [b.page, b.filters])).toEqual([
      [1, {}],
      [2, {}],
      [1, { mood: ["calm"] }],
      [1, { mood: [] }],
    ]);
  });

  it.each([
    [24, true],
    [25, false],
  ])("with %d matches on page 1, Next is disabled: %s", async (total, disabled) => {
    await mainWindow({ service: searching(total) });
    expect(button("Next").disabled).toBe(disabled);
    expect(button("Previous").disabled).toBe(true);
  });

  it("asks for the next page of a query typed but not submitted, and a submit goes back to page 1", async () => {
    const service = searching(30);
    await mainWindow({ service });
    fireEvent.change(screen.getByRole("textbox", { name: "Search vocabulary" }), { target: { value: "quiet" } });
    fireEvent.click(button("Next"));
    await settle();
    expect(screen.getByText("Page 2")).toBeTruthy();
    expect(document.querySelectorAll(".word-card")).toHaveLength(6);

    fireEvent.click(button("Find words"));
    await settle();
    expect(screen.getByText("Page 1")).toBeTruthy();
    // The submit searches page 1; its own change of page repeats that search.
    expect(service.sent("POST search").map((b) => [b.q, b.page])).toEqual([
      ["", 1],
      ["quiet", 2],
      ["quiet", 1],
      ["quiet", 1],
    ]);
  });

  it("shows a card's parts and the empty state, and counts without a singular", async () => {
    const entry = wordEntry("serene", {
      pos: [],
      definitions: ["Calm.", "Clear."],
      mood: ["calm", "still"],
      genre: ["poetry", "essay"],
    });
    await mainWindow({
      service: new RoutedService().on("POST search", { hits: [{ word: entry }], total: 1, facets: {} }),
    });
    const card = within(document.querySelector<HTMLElement>(".word-card")!);
    expect(card.getByText("Vocabulary").className).toBe("word-type");
    expect(card.getByRole("heading", { level: 3 }).textContent).toBe("serene");
    expect(card.getByText("Calm.")).toBeTruthy();
    expect(card.getByText("calm · still · poetry").className).toBe("tags");
    expect(screen.getByText("1 words")).toBeTruthy();
    expect(screen.queryByText("There’s a word for that.")).toBeNull();
  });

  it("signed out: nothing is searched, Find words and Next are disabled, and a filter only sets itself", async () => {
    const { service, page } = await mainWindow({ signedIn: false, service: searching(40) });
    expect(button("Find words").disabled).toBe(true);
    expect(button("Next").disabled).toBe(true);
    expect(screen.getByText("There’s a word for that.")).toBeTruthy();
    page.state.set({ searchPage: 3 });
    fireEvent.change(select("pos"), { target: { value: "" } });
    await settle();
    expect(page.state.get()).toMatchObject({ searchPage: 1, activeFilters: { pos: [] } });
    expect(service.sent("POST search")).toEqual([]);
  });
});
