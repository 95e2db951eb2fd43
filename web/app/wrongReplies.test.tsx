// Every route the page reads, answered with well-formed JSON of the wrong shape: each ends as a
// failed request with its message in the status line, and no window goes blank. Answered with
// the least a valid reply may hold, each view shows it whole.
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "../App";
import type { Capture } from "../assistant/records";
import { suggestForCapture } from "../assistant/suggest";
import { cloneDefaultSettings } from "../settings/model";
import { mainWindow, settle } from "../testing/mainWindow";
import { TOKEN_A } from "../testing/memoryCredentials";
import { RoutedService } from "../testing/routedService";
import { testPage } from "../testing/testPage";
import { wordEntry } from "../testing/words";

afterEach(cleanup);

const INVALID = "Quillory returned an invalid response.";
const WORD = wordEntry("serene", { definitions: ["Calm."] });
const CAPTURE: Capture = {
  app: "notes.exe",
  passage: "The results were very good.",
  start: 17,
  end: 26,
  editable: true,
  createdAt: 0,
  canApply: true,
  token: "t".repeat(43),
};
const SUGGESTION = {
  form: "excellent",
  word: "excellent",
  register: "",
  definition: "",
  effect: "",
  example: "",
  limitation: "",
  replacement: "excellent",
  senseId: 1,
};

// Values no route takes, then each route's own near misses ({} too where a member is required).
const ANY_ROUTE: unknown[] = [null, [], "text", 7];
const WRONG: Record<string, unknown[]> = {
  "GET me": [{}, { user: null }, { user: "Ada" }, { user: { display_name: { first: "Ada" } } }],
  "POST search": [
    {},
    { hits: {}, total: 0, facets: {} },
    { hits: [{ word: { word: "serene" } }], total: 1, facets: {} },
    { hits: [], total: "1", facets: {} },
    { hits: [], total: 0, facets: { mood: "calm" } },
  ],
  "GET personal": [
    {},
    { words: [null], collections: [], memberships: [] },
    { words: [{ word: WORD }], collections: [], memberships: [] },
    { words: [], collections: [{ id: 3, name: "Poems" }], memberships: [] },
    { words: [], collections: [] },
  ],
  "GET daily": [{}, { word: null }, { word: { ...WORD, definitions: "Calm." } }],
  "GET profile": [{ due: "1" }, { due: 1, completed: 2, recommendations: [{}] }],
  "POST ai": [
    {},
    { id: "r1" },
    { suggestions: {} },
    { suggestions: [{ form: 7 }] },
    { suggestions: [null] },
    { suggestions: [{ ...SUGGESTION, word: ["excellent"] }] },
    { suggestions: [], summary: { text: "Alternatives." } },
  ],
  "POST practice": [],
  "GET preferences": [[{ register: "formal" }]],
  "POST pair": [{}, { code: "ABCD", expiresIn: 60, device: "d" }, { approvalUrl: 7, code: "ABCD", device: "d" }],
};
const cases = (route: string) => [...ANY_ROUTE, ...WRONG[route]].map((body) => [JSON.stringify(body), body] as const);

const status = () => screen.getByRole("status").textContent;
const click = (name: string | RegExp) => fireEvent.click(screen.getByRole("button", { name }));
const navigate = async (section: string) => {
  click(new RegExp(`${section}$`));
  await settle();
};

/** The main window still shows its frame and the section's heading. */
function showsFrame(heading: string) {
  expect(screen.getByRole("navigation", { name: "Primary navigation" })).toBeTruthy();
  expect(screen.getByRole("heading", { level: 1 }).textContent).toBe(heading);
}

/** …and the section's own view, not the message that replaces a failed one. */
function notBlank(heading: string) {
  showsFrame(heading);
  expect(screen.queryByRole("alert")).toBeNull();
}

describe("a reply of the wrong shape in the main window", () => {
  it.each(cases("GET me"))("GET me %s: the start ends signed out with the message", async (_, body) => {
    await mainWindow({ service: new RoutedService().on("GET me", body) });
    expect(status()).toBe(INVALID);
    expect(screen.getByRole("button", { name: "Connect account" })).toBeTruthy();
    notBlank("Find the word you mean.");
  });

  it.each(cases("POST search"))("POST search %s: Discover shows no results and the message", async (_, body) => {
    await mainWindow({ service: new RoutedService().on("POST search", body) });
    expect(status()).toBe(INVALID);
    expect(document.querySelectorAll(".word-card")).toHaveLength(0);
    notBlank("Find the word you mean.");
  });

  it.each(cases("GET personal"))("GET personal %s: Library stays empty with the message", async (_, body) => {
    await mainWindow({ service: new RoutedService().on("GET personal", body) });
    await navigate("Library");
    expect(status()).toBe(INVALID);
    notBlank("Library");
  });

  it.each([
    ...cases("GET daily").map(([text, body]) => ["GET daily", text, body] as const),
    ...cases("GET profile").map(([text, body]) => ["GET profile", text, body] as const),
  ])("%s %s: Learn keeps neither reply and shows the message", async (route, _, body) => {
    const service = new RoutedService()
      .on("GET daily", { word: WORD })
      .on("GET profile", { due: 1, completed: 2 })
      .on(route, body);
    const { page } = await mainWindow({ service });
    await navigate("Learn");
    expect(status()).toBe(INVALID);
    expect(page.state.get()).toMatchObject({ dailyWord: null, learningProfile: null });
    notBlank("Make good words your own.");
  });

  it.each(cases("POST ai"))("POST ai %s: Mood & Intensity shows no result and the message", async (_, body) => {
    await mainWindow({ service: new RoutedService().on("POST ai", body) });
    await navigate("Mood & Intensity");
    click("Find alternatives");
    await settle();
    expect(status()).toBe(INVALID);
    expect(document.querySelectorAll(".suggestion")).toHaveLength(0);
    notBlank("Mood & Intensity");
  });

  it.each(cases("POST practice"))("POST practice %s: the word dialog stays open with the message", async (_, body) => {
    const service = new RoutedService()
      .on("POST search", { hits: [{ word: WORD }], total: 1, facets: {} })
      .on("POST practice", body);
    await mainWindow({ service });
    fireEvent.click(document.querySelector(".word-card")!);
    await settle();
    click("Check sentence");
    await settle();
    expect(within(screen.getByRole("dialog")).getByRole("status").textContent).toBe(INVALID);
  });

  it.each(cases("GET preferences"))(
    "GET preferences %s: Load account preferences changes nothing and shows the message",
    async (_, body) => {
      const { page, saved } = await mainWindow({ service: new RoutedService().on("GET preferences", body) });
      await navigate("Settings");
      click("Load account preferences");
      await settle();
      expect(status()).toBe(INVALID);
      expect(saved).toEqual([]);
      expect(page.state.get().settings).toEqual(cloneDefaultSettings());
      notBlank("Settings");
    },
  );

  it.each(cases("POST pair"))("POST pair %s: Connect account opens nothing and shows the message", async (_, body) => {
    const { bridge } = await mainWindow({ signedIn: false, service: new RoutedService().on("POST pair", body) });
    click("Connect account");
    await settle();
    expect(status()).toBe(INVALID);
    expect(bridge!.commands("plugin:opener|open_url")).toEqual([]);
    notBlank("Find the word you mean.");
  });
});

describe("a reply of the wrong shape in the assistant window", () => {
  it.each(cases("POST ai"))("POST ai %s: the capture stays on show with the message", async (_, body) => {
    const service = new RoutedService().on("POST ai", body);
    const { page } = testPage({ assistant: true, token: TOKEN_A, transport: service.transport });
    render(<App page={page} />);
    await settle();
    act(() => page.state.set({ settings: { ...cloneDefaultSettings(), contextConsent: true } }));
    await act(() => suggestForCapture(page, { ...CAPTURE, createdAt: Date.now() }, "manual"));
    expect(status()).toBe(INVALID);
    expect(document.querySelector("blockquote")!.textContent).toBe("very good");
    expect(page.state.get()).toMatchObject({ aiResult: null, busy: false });
  });
});

describe("a view that still fails while it renders", () => {
  it("is replaced by a short message in the main window, and another section shows again", async () => {
    const { page } = await mainWindow();
    act(() => page.state.set({ searchWords: [null as never] }));
    expect(screen.getByRole("alert").textContent).toBe("This view could not be shown. Try again, or restart Quillory.");
    showsFrame("Find the word you mean.");
    await navigate("Settings");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByRole("heading", { name: "Writing assistance" })).toBeTruthy();
  });

  it("is replaced by a short message in the assistant window, which keeps Dismiss and shows the next capture", async () => {
    const { page, bridge } = testPage({ assistant: true });
    render(<App page={page} />);
    act(() => page.state.set({ currentCapture: CAPTURE, aiResult: { suggestions: null as never } }));
    expect(screen.getByRole("alert").textContent).toBe("This view could not be shown. Try again, or restart Quillory.");
    click("Dismiss");
    expect(bridge!.commands("hide_assistant")).toHaveLength(1);

    act(() => page.state.set({ currentCapture: { ...CAPTURE }, aiResult: { suggestions: [SUGGESTION] } }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByRole("heading", { name: "excellent" })).toBeTruthy();
  });

  it("is replaced by a short message inside the word dialog, which still closes and shows the next word", async () => {
    const { page } = await mainWindow();
    const close = [() => click("Close"), () => fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" })];
    for (const shut of close) {
      act(() => page.state.set({ openWord: { ...WORD, pos: null as never } }));
      expect(within(screen.getByRole("dialog")).getByRole("alert")).toBeTruthy();
      act(shut);
      expect(screen.queryByRole("dialog")).toBeNull();
    }
    act(() => page.state.set({ openWord: { ...WORD, pos: null as never } }));
    act(() => page.state.set({ openWord: wordEntry("calm", { definitions: ["Still."] }) }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(within(screen.getByRole("dialog")).getByRole("heading", { level: 1 }).textContent).toBe("calm");
  });
});

// The least a valid reply may hold: every text that a view only shows left out.
const SPARSE_WORD = {
  id: 3,
  slug: "serene",
  pos: [],
  definitions: [],
  senses: [{ definitions: ["Untroubled."], examples: [] }],
  examples: [],
  synonyms: [],
  antonyms: [],
  collocations: [],
  genre: [],
  mood: [],
};
const texts = (selector: string) => [...document.querySelectorAll(selector)].map((e) => e.textContent);
const openFirstWord = async () => {
  fireEvent.click(document.querySelector(".word-card")!);
  await settle();
};

describe("a sparse but valid reply in the main window", () => {
  it.each<[string, RoutedService, () => Promise<unknown>, () => void]>([
    [
      "GET me, a user without a name: signed in",
      new RoutedService().on("GET me", { user: {} }),
      async () => {},
      () => {
        expect(screen.getByRole("button", { name: "Sign out" })).toBeTruthy();
        expect(screen.queryByRole("button", { name: "Connect account" })).toBeNull();
      },
    ],
    [
      "POST search, a word without headword, pronunciation or intensity: its card and its whole dialog",
      new RoutedService().on("POST search", { hits: [{ word: SPARSE_WORD }], total: 1, facets: {} }),
      openFirstWord,
      () => {
        const dialog = screen.getByRole("dialog");
        expect(dialog.textContent).toContain("Untroubled.");
        expect(dialog.textContent).toContain("Synonyms: Not recorded");
        expect(dialog.textContent).toContain("Intensity: Not classified");
        expect(within(dialog).getByRole("button", { name: "Check sentence" })).toBeTruthy();
      },
    ],
    [
      "GET personal, a collection without a name: the saved word with its status and Remove",
      new RoutedService().on("GET personal", {
        words: [{ word: SPARSE_WORD, status: "Learning" }],
        collections: [{ id: "c1" }],
        memberships: [{ word_id: 3, collection_id: "c1" }],
      }),
      () => navigate("Library"),
      () => {
        expect(document.querySelectorAll(".word-card")).toHaveLength(1);
        expect((screen.getByRole("combobox", { name: "Learning status for" }) as HTMLSelectElement).value).toBe(
          "Learning",
        );
        expect(screen.getByRole("combobox", { name: "Collection" }).querySelectorAll("option")).toHaveLength(2);
        expect(screen.getByRole("button", { name: "Remove" })).toBeTruthy();
      },
    ],
    [
      "GET profile {}: both figures read — beside the word of the day",
      new RoutedService().on("GET daily", { word: SPARSE_WORD }).on("GET profile", {}),
      () => navigate("Learn"),
      () => {
        expect(texts(".metrics strong")).toEqual(["—", "—"]);
        expect(screen.getByRole("button", { name: "Explore this word →" })).toBeTruthy();
      },
    ],
    [
      'GET profile {"due":1}: the one figure it has',
      new RoutedService()
        .on("GET daily", { word: SPARSE_WORD })
        .on("GET profile", { due: 1, recommendations: [SPARSE_WORD] }),
      () => navigate("Learn"),
      () => {
        expect(texts(".metrics strong")).toEqual(["1", "—"]);
        expect(document.querySelectorAll(".word-card")).toHaveLength(1);
      },
    ],
    [
      "POST ai, a suggestion of only a form: listed with Preview and Copy",
      new RoutedService().on("POST ai", { suggestions: [{ form: "dread" }] }),
      async () => {
        await navigate("Mood & Intensity");
        click("Find alternatives");
        await settle();
      },
      () => {
        expect(texts(".suggestion h3")).toEqual(["dread"]);
        expect(screen.getByRole("button", { name: "Copy" })).toBeTruthy();
      },
    ],
    [
      "POST practice {}: the dialog's status line stays empty",
      new RoutedService().on("POST search", { hits: [{ word: WORD }], total: 1, facets: {} }).on("POST practice", {}),
      async () => {
        await openFirstWord();
        click("Check sentence");
        await settle();
      },
      () => expect(within(screen.getByRole("dialog")).getByRole("status").textContent).toBe(""),
    ],
  ])("%s", async (_, service, drive, check) => {
    await mainWindow({ service });
    await drive();
    check();
    expect(document.body.textContent).not.toContain(INVALID);
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("a sparse but valid reply in the assistant window", () => {
  it("POST ai, a suggestion of only a form: listed, copied by its form, and not offered for Apply", async () => {
    const service = new RoutedService().on("POST ai", { suggestions: [{ form: "excellent" }] });
    const { page, bridge } = testPage({ assistant: true, token: TOKEN_A, transport: service.transport });
    bridge!.handle("copy_text", () => null);
    render(<App page={page} />);
    await settle();
    act(() => page.state.set({ settings: { ...cloneDefaultSettings(), contextConsent: true } }));
    await act(() => suggestForCapture(page, { ...CAPTURE, createdAt: Date.now() }, "manual"));
    expect(status()).toBe("Review a suggestion before applying it.");
    expect(texts(".suggestion h3")).toEqual(["excellent"]);
    expect(screen.queryByRole("button", { name: "Apply" })).toBeNull();
    click("Copy");
    await settle();
    expect(bridge!.commands("copy_text")).toEqual([{ command: "copy_text", args: { text: "excellent" } }]);
  });
});
