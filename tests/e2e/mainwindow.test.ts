// The main window as a user meets it: every section signed out and signed in, in both themes,
// wide and at the one breakpoint, with the colours on the screen taken from the palette; a
// search with its word dialog, and a change in the library that reaches the service.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { StandInBrowser } from "./support/browser";
import * as dom from "./support/dom";
import { clearStoredToken } from "./support/keyring";
import { invoke } from "./support/desktop";
import { openSection, SECTIONS, signIn } from "./support/mainWindow";
import * as data from "./support/service-data";
import { Program } from "./support/program";
import { StandInService } from "./support/service";
import { ASSISTANT_TITLE, MAIN_TITLE } from "./support/windows";
import * as x11 from "./support/x11";

const PALETTES = {
  dark: { bg: "#111817", surface: "#18211f", soft: "#1f2b27", border: "#2d3b35", gold: "#d5bc89" },
  light: { bg: "#f5f4ee", surface: "#fffefa", soft: "#ecefe5", border: "#d5dbce", gold: "#8e6827" },
} as const;
type Theme = keyof typeof PALETTES;
/** Two widths, two themes, seven sections, each with its pictures. */
const TOUR_MS = 240_000;

let service: StandInService;
let browser: StandInBrowser;
let program: Program | null = null;

beforeAll(async () => {
  service = await StandInService.start();
  browser = StandInBrowser.create();
});
afterAll(async () => {
  await service.stop();
  browser.remove();
});
afterEach(async () => {
  await program?.stop();
  program = null;
  // No account is left behind for the next test (with none stored, secret-tool says so by its status).
  clearStoredToken();
});

async function start(): Promise<{ main: Page; id: string }> {
  program = await Program.start({ env: browser.env });
  const { main } = await program.pages();
  const [id] = await x11.waitFor("the main window", () => {
    const ids = x11.windowsTitled(MAIN_TITLE, true);
    return ids.length > 0 && ids;
  });
  await main.evaluate(() => document.fonts.ready);
  return { main, id };
}

/** A word card's heading, once the cards are there. */
const card = (word: string) => [".word-card h3", word] as const;

const slug = (text: string) => text.toLowerCase().replace(/[^a-z]+/g, "-");

async function setWidth(main: Page, id: string, width: number): Promise<void> {
  x11.resize(id, width, 800);
  await main.waitForFunction((w) => window.innerWidth === w && window.innerHeight === 800, width);
}

/** The header's toggle goes from "system" to "dark", then between "dark" and "light". */
async function setTheme(main: Page, theme: Theme): Promise<void> {
  while ((await main.evaluate(() => document.documentElement.dataset.theme)) !== theme) {
    await dom.click(main, ".workspace > header button.quiet");
    await main.waitForTimeout(100);
  }
}

interface Look {
  theme: Theme;
  width: number;
  /** For the name of its picture. */
  name: string;
}

/** Runs the step wide and at the breakpoint, in both themes. */
async function atEveryLook(main: Page, id: string, step: (look: Look) => Promise<void>): Promise<void> {
  for (const width of [1160, 1000]) {
    await setWidth(main, id, width);
    for (const theme of ["dark", "light"] as const) {
      await setTheme(main, theme);
      await step({ theme, width, name: `${theme}-${width}` });
    }
  }
}

/** Points of the window whose colour is a palette colour, found from the page's own layout. */
async function samplePoints(main: Page) {
  return main.evaluate(() => {
    const rect = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
    const aside = rect(".sidebar");
    const header = rect(".workspace > header");
    const current = rect(".sidebar nav button[aria-current]");
    const points: Record<string, [number, number, string]> = {
      sidebar: [aside.left + 4, aside.top + 4, "surface"],
      "sidebar line": [aside.right - 1, aside.top + 300, "border"],
      page: [document.documentElement.clientWidth - 5, header.bottom + 4, "bg"],
      "header line": [header.left + 10, header.bottom - 1, "border"],
      "current section": [current.right - 6, current.top + current.height / 2, "soft"],
    };
    const primary = [...document.querySelectorAll<HTMLElement>("button.primary")].find(
      (b) => b.offsetParent && !(b as HTMLButtonElement).disabled,
    );
    if (primary) {
      const r = primary.getBoundingClientRect();
      points["primary button"] = [r.left + 4, r.top + r.height / 2, "gold"];
    }
    return Object.fromEntries(
      Object.entries(points).map(([k, [x, y, c]]) => [k, [Math.round(x), Math.round(y), c]]),
    ) as Record<string, [number, number, string]>;
  });
}

/** Elements by selector and exact text (or placeholder), each with its height and text size. */
async function sizesOf(
  page: Page,
  targets: Record<string, readonly [string, string?]>,
): Promise<Record<string, string>> {
  return page.evaluate((all) => {
    const size = ([selector, text]: readonly [string, string?]) => {
      const found = [...document.querySelectorAll<HTMLElement>(selector)].find(
        (e) => text === undefined || e.textContent?.trim() === text || e.getAttribute("placeholder") === text,
      );
      return found
        ? `${found.getBoundingClientRect().height.toFixed(1)} px high, ${getComputedStyle(found).fontSize} text`
        : "missing";
    };
    return Object.fromEntries(Object.entries(all).map(([name, target]) => [name, size(target)]));
  }, targets);
}

/** Elements that stand together come at one size: the first one's. */
async function expectOneSize(page: Page, targets: Record<string, readonly [string, string?]>): Promise<void> {
  const sizes = await sizesOf(page, targets);
  const first = Object.values(sizes)[0];
  expect(sizes).toEqual(Object.fromEntries(Object.keys(sizes).map((name) => [name, first])));
}

/** Both themes and all sections at both widths. Motion is reduced, so every colour has settled when it is sampled. */
async function tour(main: Page, id: string, account: string): Promise<void> {
  const transition = () => main.evaluate(() => getComputedStyle(document.querySelector("button")!).transitionDuration);
  expect(await transition()).toBe("0.15s");
  await main.emulateMedia({ reducedMotion: "reduce" });
  expect(await transition()).toBe("0s");
  await atEveryLook(main, id, async ({ theme, width, name }) => {
    const narrow = await main.evaluate(() => document.querySelector(".sidebar")!.getBoundingClientRect().width);
    expect(narrow).toBe(width > 1000 ? 230 : 195);
    for (const section of SECTIONS) {
      await openSection(main, section);
      await main.waitForTimeout(150);
      const shot = x11.windowShot(id, `main-${account}-${slug(section)}-${name}`);
      const points = await samplePoints(main);
      const palette = PALETTES[theme] as Record<string, string>;
      const seen = Object.fromEntries(Object.entries(points).map(([point, [x, y]]) => [point, x11.pixel(shot, x, y)]));
      const wanted = Object.fromEntries(
        Object.entries(points).map(([point, [, , colour]]) => [point, palette[colour]]),
      );
      expect({ section, theme, width, seen }).toEqual({ section, theme, width, seen: wanted });
      // The rest of a long section, for whoever looks at the pictures.
      if (await main.evaluate(() => document.documentElement.scrollHeight > innerHeight)) {
        await main.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
        await main.waitForTimeout(100);
        x11.windowShot(id, `main-${account}-${slug(section)}-${name}-end`);
        await main.evaluate(() => window.scrollTo(0, 0));
      }
    }
  });
}

describe("the main window", () => {
  it(
    "shows every section signed out, in both themes, wide and at the breakpoint",
    async () => {
      const { main, id } = await start();
      await dom.waitForText(
        main,
        ".notice",
        "Connect your existing Quillory account to search, sync your library and use AI.",
      );
      await tour(main, id, "signed-out");
    },
    TOUR_MS,
  );

  it(
    "shows every section signed in, in both themes, wide and at the breakpoint",
    async () => {
      const { main, id } = await start();
      await signIn(service, main);
      await main.waitForFunction(() => document.querySelectorAll(".word-card").length === 24);
      expect(await main.evaluate(() => document.querySelector(".notice"))).toBeNull();
      await tour(main, id, "signed-in");
    },
    TOUR_MS,
  );
});

describe("the assistant window", () => {
  it("has its narrow layout and the palette of the theme set in the main window", async () => {
    const { main } = await start();
    const { assistant } = await program!.pages();
    await signIn(service, main);
    await setTheme(main, "dark");
    await openSection(main, "Settings");
    await dom.click(
      main,
      "label.check",
      "Allow selected text and nearby context from other apps to be sent to Quillory and OpenAI for AI analysis",
    );
    await assistant.waitForFunction(() => document.documentElement.dataset.theme === "dark");

    const passage = "The results were very good.";
    const capture = {
      app: "notes",
      passage,
      start: 17,
      end: 26,
      createdAt: Date.now(),
      editable: true,
      sensitive: false,
      canApply: true,
    };
    await invoke(main, "plugin:event|emit", { event: "quillory:capture", payload: capture });
    await invoke(main, "show_assistant");
    const id = await x11.waitFor("the assistant window", () => x11.windowsTitled(ASSISTANT_TITLE, true)[0]);
    await assistant.waitForFunction(() => document.querySelectorAll(".suggestion").length === 3);
    await assistant.emulateMedia({ reducedMotion: "reduce" });

    for (const theme of ["dark", "light"] as const) {
      await setTheme(main, theme);
      await assistant.waitForFunction((t) => document.documentElement.dataset.theme === t, theme);
      await assistant.waitForTimeout(300);
      const shot = x11.windowShot(id, `assistant-suggestions-${theme}`);
      const points = await assistant.evaluate(() => {
        const floating = document.querySelector(".floating")!.getBoundingClientRect();
        const card = document.querySelector(".suggestion")!.getBoundingClientRect();
        const preview = document.querySelector(".suggestion button.primary")!.getBoundingClientRect();
        return {
          // The view fills the window's width, the scroll bar aside.
          width: floating.width - document.documentElement.clientWidth,
          page: [3, 3],
          card: [Math.round(card.right - 4), Math.round(card.top + card.height / 2)],
          preview: [Math.round(preview.left + 4), Math.round(preview.top + preview.height / 2)],
        };
      });
      expect(points.width).toBe(0);
      const palette = PALETTES[theme];
      const seen = {
        page: x11.pixel(shot, points.page[0], points.page[1]),
        card: x11.pixel(shot, points.card[0], points.card[1]),
        preview: x11.pixel(shot, points.preview[0], points.preview[1]),
      };
      expect({ theme, seen }).toEqual({
        theme,
        seen: { page: palette.bg, card: palette.surface, preview: palette.gold },
      });

      // The rest of the view, down to "Ignore this phrase".
      await assistant.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      await assistant.waitForTimeout(100);
      x11.windowShot(id, `assistant-suggestions-${theme}-end`);
      await assistant.evaluate(() => window.scrollTo(0, 0));
    }
    await expectOneSize(assistant, {
      preview: [".suggestion:first-of-type button", "Preview"],
      copy: [".suggestion:first-of-type button", "Copy"],
      feedback: ['.suggestion:first-of-type select[aria-label="Suggestion feedback"]'],
    });
    // A quiet button has no border to size, only its text.
    const text = (size: string) => size.split(", ")[1];
    const sizes = await sizesOf(assistant, {
      preview: [".suggestion button", "Preview"],
      ignore: ["main > button.quiet", "Ignore this phrase"],
    });
    expect(text(sizes.ignore)).toBe(text(sizes.preview));
  });
});

describe("states of the look", () => {
  it("shows the focus ring and the skip link only from the keyboard, follows the system theme at once, and breaks at 1,000 px", async () => {
    const { main, id } = await start();
    // The theme stays "system" here; the system asks for dark.
    await main.emulateMedia({ colorScheme: "dark" });
    const skip = () =>
      main.evaluate(() => {
        const link = document.querySelector(".skip-link")!;
        const style = getComputedStyle(link);
        return {
          top: link.getBoundingClientRect().top,
          focused: document.activeElement === link,
          outline: `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor} ${style.outlineOffset}`,
        };
      });
    expect(await skip()).toMatchObject({ top: -100, focused: false });

    await main.keyboard.press("Tab");
    expect(await skip()).toEqual({ top: 12, focused: true, outline: "solid 2px rgb(213, 188, 137) 4px" });
    await main.waitForTimeout(150);
    const shot = x11.windowShot(id, "main-skip-link-focused-dark-1160");
    // The middle of its left border, outside the rounded corners.
    const height = await main.evaluate(() => document.querySelector(".skip-link")!.getBoundingClientRect().height);
    expect(x11.pixel(shot, 13, Math.round(12 + height / 2))).toBe(PALETTES.dark.gold);
    await main.keyboard.press("Enter");
    expect(await main.evaluate(() => document.activeElement?.id)).toBe("main-content");

    // A button clicked with the mouse keeps the focus without a ring.
    await dom.click(main, ".sidebar-bottom button", "Pause");
    expect(
      await main.evaluate(() => [
        document.activeElement?.textContent,
        getComputedStyle(document.activeElement!).outlineStyle,
      ]),
    ).toEqual(["Resume", "none"]);
    await dom.click(main, ".sidebar-bottom button", "Resume");

    await openSection(main, "Settings");
    await dom.choose(main, await dom.listLabelled(main, "Theme"), "system");
    await main.waitForFunction(() => document.documentElement.dataset.theme === "system");
    const background = () => main.evaluate(() => getComputedStyle(document.body).backgroundColor);
    await main.emulateMedia({ colorScheme: "light" });
    expect(await background()).toBe("rgb(245, 244, 238)");
    await main.emulateMedia({ colorScheme: "dark" });
    expect(await background()).toBe("rgb(17, 24, 23)");

    const sidebar = () => main.evaluate(() => document.querySelector(".sidebar")!.getBoundingClientRect().width);
    await setWidth(main, id, 1001);
    expect(await sidebar()).toBe(230);
    await setWidth(main, id, 1000);
    expect(await sidebar()).toBe(195);
  });
});

describe("signed in", () => {
  it("searches by meaning and opens a word in the dialog, which Escape closes", async () => {
    const { main, id } = await start();
    await signIn(service, main);
    await setTheme(main, "dark");
    await dom.type(main, ".searchbar input", "calm");
    await dom.click(main, ".searchbar button", "Find words");
    await main.waitForFunction(() =>
      [...document.querySelectorAll(".word-card h3")].some((h) => h.textContent === "serene"),
    );
    expect(service.received("POST /api/native/v1/search").at(-1)?.json).toMatchObject({ q: "calm", page: 1 });

    await atEveryLook(main, id, async (look) => {
      await dom.click(main, ...card("serene"));
      await main.waitForFunction(() => document.activeElement?.textContent === "Close");
      await dom.waitForText(main, ".word-detail h1", "serene");
      await main.waitForTimeout(150);
      x11.windowShot(id, `main-signed-in-word-dialog-${look.name}`);

      await main.keyboard.press("Escape");
      await main.waitForFunction(() => !document.querySelector(".word-detail"));
      expect(await main.evaluate(() => document.activeElement?.querySelector("h3")?.textContent)).toBe("serene");
    });
  });

  it("keeps the status line in sight under the tall Settings grid, last in the main area", async () => {
    const { main, id } = await start();
    await signIn(service, main);
    await openSection(main, "Settings");
    await atEveryLook(main, id, async (look) => {
      await dom.click(main, "button", "Sync preferences");
      await dom.statusReads(main, "AI preferences synced. Privacy permissions stay on this device.");
      const place = await main.evaluate(() => {
        const area = document.querySelector("main")!;
        const status = area.querySelector(".status")!;
        const { top, bottom } = status.getBoundingClientRect();
        // Where the line would sit in the flow: the end of the main area's content, below the window.
        const end = area.getBoundingClientRect().bottom - parseFloat(getComputedStyle(area).paddingBottom);
        return {
          last: status === area.lastElementChild,
          inSight: top >= 0 && bottom <= innerHeight,
          runsOn: end > innerHeight,
        };
      });
      expect({ look: look.name, place }).toEqual({
        look: look.name,
        place: { last: true, inSight: true, runsOn: true },
      });
      await main.waitForTimeout(150);
      x11.windowShot(id, `main-signed-in-settings-synced-${look.name}`);
    });
  });

  it("keeps the controls that stand together at one size, a long word inside its card and the small headings small", async () => {
    const long = "pneumonoultramicroscopicsilicovolcanoconiosis";
    const entry = { ...data.wordBySlug("serene")!, id: 1999, slug: long, word: long };
    service.library = { ...data.library(), words: [...data.library().words, { word: entry, status: "New" }] };
    try {
      const { main, id } = await start();
      await signIn(service, main);
      await setTheme(main, "dark");
      await main.waitForFunction(() => document.querySelectorAll(".word-card").length === 24);
      await expectOneSize(main, {
        previous: [".actions button", "Previous"],
        page: [".actions span", "Page 1"],
        next: [".actions button", "Next"],
      });

      await openSection(main, "Settings");
      await expectOneSize(main, {
        check: ["button", "Check accessibility"],
        register: ["button", "Register shortcut"],
        clear: ["button", "Clear local context"],
      });

      await openSection(main, "Library");
      await dom.waitForText(main, ".word-card h3", long);
      await expectOneSize(main, {
        collection: ['select[aria-label="Collection"]'],
        name: ["input", "New collection"],
        create: ["button", "Create collection"],
      });
      // Words whose text runs out of their card or dialog.
      const sticking = () =>
        main.evaluate(
          () =>
            [...document.querySelectorAll<HTMLElement>(".word-card h3, .word-detail h1")].filter((heading) => {
              const text = document.createRange();
              text.selectNodeContents(heading);
              return (
                text.getBoundingClientRect().right >
                heading.closest(".word-card, .word-detail")!.getBoundingClientRect().right
              );
            }).length,
        );
      for (const width of [1160, 1000]) {
        await setWidth(main, id, width);
        expect({ width, sticking: await sticking() }).toEqual({ width, sticking: 0 });
        await dom.click(main, ".word-card h3", long);
        await dom.waitForText(main, ".word-detail h1", long);
        expect({ width, sticking: await sticking() }).toEqual({ width, sticking: 0 });
        await expectOneSize(main, { section: ["main > .eyebrow"], dialog: [".word-detail .eyebrow"] });
        await main.waitForTimeout(150);
        x11.windowShot(id, `main-signed-in-long-word-dialog-dark-${width}`);
        await main.keyboard.press("Escape");
        await main.evaluate(() =>
          document.querySelector(".word-grid")!.lastElementChild!.scrollIntoView({ block: "center" }),
        );
        await main.waitForTimeout(150);
        x11.windowShot(id, `main-signed-in-long-word-card-dark-${width}`);

        const sidebarLines = await main.evaluate(() => {
          const text = document.createRange();
          text.selectNodeContents(document.querySelector(".sidebar .eyebrow")!);
          return new Set([...text.getClientRects()].map((line) => line.top)).size;
        });
        expect({ width, sidebarLines }).toEqual({ width, sidebarLines: 1 });
      }
    } finally {
      service.library = data.library();
    }
  });

  it("changes a word's learning status in the Library at the service", async () => {
    const { main } = await start();
    await signIn(service, main);
    await openSection(main, "Library");
    const serene = 'select[aria-label="Learning status for serene"]';
    await main.waitForFunction((s) => document.querySelector(s), serene);
    expect(await main.$eval(serene, (s) => (s as HTMLSelectElement).value)).toBe("Learning");
    await dom.choose(main, serene, "Recognize");
    await x11.waitFor(
      "the change at the service",
      () => service.library.words.find((w) => w.word.slug === "serene")?.status === "Recognize",
    );
    expect(service.received("POST /api/native/v1/personal").at(-1)?.json).toEqual({
      action: "word",
      wordId: 1001,
      status: "Recognize",
    });
  });

  it("finds alternatives in Writing Studio for a selected phrase and previews one in place", async () => {
    const { main, id } = await start();
    await signIn(service, main);
    await setTheme(main, "dark");
    await openSection(main, "Writing Studio");
    await dom.type(main, "textarea", "The results were very good.");
    await main.keyboard.press("End");
    await main.keyboard.press("ArrowLeft");
    for (let i = 0; i < "very good".length; i++) await main.keyboard.press("Shift+ArrowLeft");
    await dom.waitForText(main, ".input-panel p.muted", "Selected: “very good” · 27/400");
    await dom.click(main, ".input-panel button.primary", "Find alternatives");
    await main.waitForFunction(() => document.querySelectorAll(".results .suggestion").length === 3);
    expect(service.received("POST /api/native/v1/ai").at(-1)?.json).toMatchObject({
      tool: "refine",
      passage: "The results were very good.",
      start: 17,
      end: 26,
    });

    await dom.click(main, ".results .suggestion:first-of-type button", "Preview");
    await dom.waitForText(main, ".preview p", "The results were excellent.");
    await expectOneSize(main, {
      preview: [".results .suggestion:first-of-type button", "Preview"],
      copy: [".results .suggestion:first-of-type button", "Copy"],
      feedback: ['.results .suggestion:first-of-type select[aria-label="Suggestion feedback"]'],
      close: [".preview button", "Close"],
    });
    await atEveryLook(main, id, async (look) => {
      await main.evaluate(() => document.querySelector(".preview")!.scrollIntoView({ block: "center" }));
      await main.waitForTimeout(150);
      x11.windowShot(id, `main-signed-in-writing-studio-results-${look.name}`);
    });
  });
});
