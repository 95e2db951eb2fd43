import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { PersonalLibrary } from "../service/records";
import { mainWindow, settle } from "../testing/mainWindow";
import { RoutedService } from "../testing/routedService";
import { libraryOf, wordEntry } from "../testing/words";

afterEach(cleanup);

const go = async (section: string) => {
  fireEvent.click(screen.getByRole("button", { name: new RegExp(`${section}$`) }));
  await settle();
};
const cardWords = () => [...document.querySelectorAll(".word-card h3")].map((h) => h.textContent);
const status = () => screen.getByRole("status").textContent;

/** A service keeping one library, which its mutations change. */
function libraryService(library: PersonalLibrary) {
  const service = new RoutedService().on("GET personal", () => ({ body: structuredClone(library) }));
  service.on("POST personal", (change: { action: string; wordId: string; status?: string; name?: string }) => {
    if (change.action === "word")
      library.words.find((w) => w.word.id === change.wordId)!.status = change.status as never;
    if (change.action === "removeWord") library.words = library.words.filter((w) => w.word.id !== change.wordId);
    if (change.action === "collection")
      library.collections.push({ id: `c${library.collections.length + 1}`, name: change.name! });
    return { body: { ok: true } };
  });
  return service;
}

describe("Library", () => {
  const saved = () =>
    libraryOf(["serene", "terse", "wistful"], {
      collections: [
        { id: "c1", name: "Poetry" },
        { id: "c2", name: "Empty" },
      ],
      memberships: [
        { word_id: "serene", collection_id: "c1" },
        { word_id: "wistful", collection_id: "c1" },
      ],
    });

  it("loads on entering, changes a status and removes a word at the service, each time loading again", async () => {
    const service = libraryService(saved());
    await mainWindow({ service });
    await go("Library");
    expect(cardWords()).toEqual(["serene", "terse", "wistful"]);

    const statusOfTerse = screen.getByRole<HTMLSelectElement>("combobox", { name: "Learning status for terse" });
    expect([...statusOfTerse.options].map((o) => o.value)).toEqual([
      "New",
      "Learning",
      "Recognize",
      "Can Use",
      "Mastered",
    ]);
    fireEvent.change(statusOfTerse, { target: { value: "Can Use" } });
    await settle();
    expect(screen.getByRole<HTMLSelectElement>("combobox", { name: "Learning status for terse" }).value).toBe(
      "Can Use",
    );

    fireEvent.click(screen.getAllByRole("button", { name: "Remove" })[0]);
    await settle();
    expect(cardWords()).toEqual(["terse", "wistful"]);
    expect(service.sent("POST personal")).toEqual([
      { action: "word", wordId: "terse", status: "Can Use" },
      { action: "removeWord", wordId: "serene" },
    ]);
    expect(service.sent("GET personal")).toHaveLength(3);
  });

  it("filters by collection without asking the service, also to an empty grid", async () => {
    const service = libraryService(saved());
    await mainWindow({ service });
    await go("Library");
    const collection = screen.getByRole<HTMLSelectElement>("combobox", { name: "Collection" });
    expect([...collection.options].map((o) => o.text)).toEqual(["All saved words", "Poetry", "Empty"]);
    fireEvent.change(collection, { target: { value: "c1" } });
    expect(cardWords()).toEqual(["serene", "wistful"]);
    fireEvent.change(collection, { target: { value: "c2" } });
    expect(cardWords()).toEqual([]);
    expect(service.sent("GET personal")).toHaveLength(1);
  });

  it("creates a collection, empties the name and shows it in the list", async () => {
    const service = libraryService(saved());
    await mainWindow({ service });
    await go("Library");
    fireEvent.change(screen.getByPlaceholderText("New collection"), { target: { value: "Night writing" } });
    fireEvent.click(screen.getByRole("button", { name: "Create collection" }));
    await settle();
    expect(service.sent("POST personal")).toEqual([{ action: "collection", name: "Night writing" }]);
    expect(screen.getByPlaceholderText<HTMLInputElement>("New collection").value).toBe("");
    expect(screen.getByRole("option", { name: "Night writing" })).toBeTruthy();
  });

  it("signed out loads nothing, and Create collection asks for an account without a request", async () => {
    const service = libraryService(saved());
    await mainWindow({ signedIn: false, service });
    await go("Library");
    fireEvent.click(screen.getByRole("button", { name: "Create collection" }));
    await settle();
    expect(status()).toBe("Connect your account first.");
    expect(service.exchanges).toEqual([]);
  });
});

describe("Learn", () => {
  const twelve = Array.from({ length: 12 }, (_, i) => `word${i + 1}`);

  function learning(fields: { daily?: unknown; profile?: unknown } = {}) {
    const service = libraryService(libraryOf(twelve));
    service.on(
      "GET daily",
      fields.daily ?? { word: wordEntry("ephemeral", { definitions: ["Lasting a very short time."] }) },
    );
    service.on(
      "GET profile",
      fields.profile ?? { due: 0, completed: 5, recommendations: [wordEntry("luminous"), wordEntry("candid")] },
    );
    service.on("POST personal", { ok: true });
    return service;
  }
  const figures = () => [...document.querySelectorAll(".metrics strong")].map((f) => f.textContent);

  it("shows the figures, the word of the day and the recommendations; the library loads only on request", async () => {
    const service = learning();
    await mainWindow({ service });
    await go("Learn");
    expect(figures()).toEqual(["0", "5"]);
    expect(screen.getByRole("heading", { level: 2, name: "ephemeral" }).closest(".daily")).toBeTruthy();
    expect(cardWords()).toEqual(["luminous", "candid"]);
    expect(service.sent("GET personal")).toHaveLength(0);

    fireEvent.click(screen.getByRole("button", { name: "Explore this word →" }));
    expect(screen.getByRole("dialog", { name: "ephemeral" })).toBeTruthy();
  });

  it("shows — until a profile is loaded, and keeps neither reply when one of them fails", async () => {
    const service = learning({ daily: () => ({ status: 500, body: { error: "The daily word is resting." } }) });
    await mainWindow({ service });
    await go("Learn");
    expect(figures()).toEqual(["—", "—"]);
    expect(document.querySelector(".daily")).toBeNull();
    expect(status()).toBe("The daily word is resting.");
  });

  it("reviews the first ten saved words; a rating takes its word out here without loading again", async () => {
    const service = learning();
    await mainWindow({ service });
    await go("Learn");
    fireEvent.click(screen.getByRole("button", { name: "Load review cards" }));
    await settle();
    const reviewed = () => [...document.querySelectorAll("article.suggestion h3")].map((h) => h.textContent);
    expect(reviewed()).toEqual(twelve.slice(0, 10));
    const first = document.querySelector("article.suggestion")!;
    expect([...first.querySelectorAll("button")].map((b) => b.textContent)).toEqual(["again", "hard", "good", "easy"]);

    fireEvent.click(screen.getAllByRole("button", { name: "good" })[0]);
    await settle();
    expect(service.sent("POST personal")).toEqual([{ action: "review", wordId: "word1", rating: "good" }]);
    expect(reviewed()).toEqual(twelve.slice(1, 11));
    expect(service.sent("GET personal")).toHaveLength(1);
  });

  it("signed out: Load review cards asks for an account", async () => {
    const service = learning();
    await mainWindow({ signedIn: false, service });
    await go("Learn");
    fireEvent.click(screen.getByRole("button", { name: "Load review cards" }));
    await settle();
    expect(status()).toBe("Connect your account first.");
    expect(service.exchanges).toEqual([]);
  });
});
