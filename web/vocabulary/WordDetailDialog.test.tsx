import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { wordPageUrl } from "../service/serviceOrigin";
import { mainWindow, settle } from "../testing/mainWindow";
import { RoutedService } from "../testing/routedService";
import { libraryOf, wordEntry } from "../testing/words";

// jsdom lays nothing out; here every element counts as rendered, as it would in the window.
const layout = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetParent")!;
beforeAll(() =>
  Object.defineProperty(HTMLElement.prototype, "offsetParent", {
    configurable: true,
    get() {
      return this.parentNode;
    },
  }),
);
afterAll(() => Object.defineProperty(HTMLElement.prototype, "offsetParent", layout));
afterEach(cleanup);

const SERENE = wordEntry("serene", {
  id: 1001,
  pos: ["adjective", "noun"],
  pronunciation: "/səˈriːn/",
  definitions: ["Calm and untroubled.", "Clear and fine."],
  senses: [{ id: "s1", definitions: ["Calm.", "Untroubled."], examples: ["A serene smile."] }],
  examples: ["Her face was serene."],
  synonyms: ["calm", "placid"],
  mood: ["calm"],
  intensity: 0,
});
const TERSE = wordEntry("terse", { id: 1002, pronunciation: "/tɜːs/" });

async function withCards(service = new RoutedService()) {
  service.on("POST search", { hits: [{ word: SERENE }, { word: TERSE }], total: 2, facets: {} });
  const setup = await mainWindow({ service });
  return setup;
}

const card = (word: string) =>
  screen
    .getAllByRole("button")
    .find((b) => b.classList.contains("word-card") && b.querySelector("h3")!.textContent === word)!;
const dialog = () => screen.queryByRole("dialog");

async function open(word: string) {
  card(word).focus();
  fireEvent.click(card(word));
  await settle();
  return within(dialog()!);
}

describe("the word dialog", () => {
  it("opens modal with the focus on Close, and Escape gives the focus back to the chosen card", async () => {
    await withCards();
    const inside = await open("serene");
    expect(dialog()!.getAttribute("aria-modal")).toBe("true");
    expect(dialog()!.getAttribute("aria-label")).toBe("serene");
    expect(document.activeElement).toBe(inside.getByRole("button", { name: "Close" }));

    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    await settle();
    expect(dialog()).toBeNull();
    expect(document.activeElement).toBe(card("serene"));
  });

  it("keeps Tab inside: from the last element to Close and from Close back to the last", async () => {
    await withCards();
    const inside = await open("serene");
    const close = inside.getByRole("button", { name: "Close" });
    const last = inside.getByRole("button", { name: "Check sentence" });

    expect(fireEvent.keyDown(close, { key: "Tab", shiftKey: true })).toBe(false);
    expect(document.activeElement).toBe(last);
    expect(fireEvent.keyDown(last, { key: "Tab" })).toBe(false);
    expect(document.activeElement).toBe(close);
    // Anywhere else Tab takes its normal course.
    expect(fireEvent.keyDown(inside.getByRole("button", { name: "Save word" }), { key: "Tab" })).toBe(true);
  });

  it("leaves the focus where it is when the chosen card is gone", async () => {
    const { page } = await withCards();
    await open("terse");
    page.state.set({ searchWords: [SERENE] });
    fireEvent.click(within(dialog()!).getByRole("button", { name: "Close" }));
    await settle();
    expect(document.activeElement).toBe(document.body);
  });

  it("shows every line of the entry, with the fallbacks for what is not recorded", async () => {
    await withCards();
    let inside = await open("serene");
    const text = (p: HTMLElement) => p.textContent;
    expect(inside.getByRole("heading", { level: 1 }).textContent).toBe("serene");
    expect(inside.getByText("/səˈriːn/ · adjective, noun")).toBeTruthy();
    expect(inside.getByText("Calm.; Untroubled.").closest("article")!.className).toBe("suggestion");
    expect([...dialog()!.querySelectorAll("blockquote")].map(text)).toEqual([
      "A serene smile.",
      "Her face was serene.",
    ]);
    const lines = [...dialog()!.querySelectorAll("p")]
      .map(text)
      .filter((t) => /^(Synonyms|Antonyms|Collocations|Genres|Mood|Intensity)/.test(t!));
    expect(lines).toEqual([
      "Synonyms: calm · placid",
      "Antonyms: Not recorded",
      "Collocations: Not recorded",
      "Genres: Not recorded",
      "Mood: calm",
      "Intensity: 0",
    ]);
    expect(inside.getByText("Synonyms").tagName).toBe("STRONG");

    fireEvent.keyDown(dialog()!, { key: "Escape" });
    inside = await open("terse");
    expect(inside.getByText("/tɜːs/ ·")).toBeTruthy();
    expect(inside.getByText("Intensity: Not classified")).toBeTruthy();
  });

  it("saves the word, copies its link and checks a practice sentence, with the outcome inside the dialog", async () => {
    const service = new RoutedService()
      .on("POST personal", { ok: true })
      .on("POST practice", { feedback: { verdict: "natural", score: 0.8 } });
    const { bridge } = await withCards(service);
    bridge!.handle("copy_text", () => null);
    const inside = await open("serene");
    const status = () => inside.getByRole("status").textContent;

    fireEvent.click(inside.getByRole("button", { name: "Save word" }));
    await settle();
    expect(service.sent("POST personal")).toEqual([{ action: "word", wordId: 1001, status: "Learning" }]);
    expect(status()).toBe("Saved to your library.");

    fireEvent.click(inside.getByRole("button", { name: "Copy link" }));
    await settle();
    expect(bridge!.commands("copy_text")[0].args).toEqual({ text: wordPageUrl("serene") });
    expect(status()).toBe("Link copied.");

    fireEvent.change(inside.getByLabelText("Practice a sentence"), { target: { value: "The lake was serene." } });
    fireEvent.click(inside.getByRole("button", { name: "Check sentence" }));
    await settle();
    expect(service.sent("POST practice")).toEqual([{ slug: "serene", sentence: "The lake was serene.", save: true }]);
    expect(status()).toBe('{"verdict":"natural","score":0.8}');
  });

  it("offers Add to collection only once a library with collections is loaded", async () => {
    const service = new RoutedService()
      .on("GET personal", libraryOf(["terse"], { collections: [{ id: "c1", name: "Poetry" }] }))
      .on("POST personal", { ok: true });
    const { page } = await withCards(service);
    let inside = await open("serene");
    expect(inside.queryByLabelText("Add to collection")).toBeNull();
    fireEvent.keyDown(dialog()!, { key: "Escape" });

    page.state.set({ personalLibrary: libraryOf([], { collections: [] }) });
    inside = await open("serene");
    expect(inside.queryByLabelText("Add to collection")).toBeNull();
    fireEvent.keyDown(dialog()!, { key: "Escape" });

    page.state.set({ personalLibrary: libraryOf(["terse"], { collections: [{ id: "c1", name: "Poetry" }] }) });
    inside = await open("serene");
    const list = inside.getByLabelText<HTMLSelectElement>("Add to collection");
    expect(list.value).toBe("");
    expect(list.options[0]).toMatchObject({ text: "Choose collection", disabled: true });
    fireEvent.change(list, { target: { value: "c1" } });
    await settle();
    expect(service.sent("POST personal")).toEqual([{ action: "membership", wordId: 1001, collectionId: "c1" }]);
    expect(inside.getByRole("status").textContent).toBe("Added to collection.");
    expect(list.value).toBe("c1");
  });

  it("closes when the section changes", async () => {
    await withCards();
    await open("serene");
    fireEvent.click(screen.getByRole("button", { name: /Library$/ }));
    await settle();
    expect(dialog()).toBeNull();
  });
});
