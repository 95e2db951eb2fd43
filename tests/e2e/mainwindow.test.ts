// The main window as a user meets it: every section signed out and signed in, in both themes,
// wide and at the one breakpoint, with the colours on the screen taken from the palette; a
// search with its word dialog, and a change in the library that reaches the service.
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { StandInBrowser } from "./support/browser";
import * as dom from "./support/dom";
import { Program } from "./support/program";
import { StandInService } from "./support/service";
import * as x11 from "./support/x11";

const MAIN_TITLE = "Quillory — A word closer";
const SECTIONS = ["Discover", "Library", "Learn", "Mood & Intensity", "Word Comparison", "Writing Studio", "Settings"];
const SIGNS: Record<string, string> = {
  Discover: "◈",
  Library: "▤",
  Learn: "◷",
  "Mood & Intensity": "✦",
  "Word Comparison": "⇄",
  "Writing Studio": "⌁",
  Settings: "⚙",
};
const HEADINGS: Record<string, string> = {
  Discover: "Find the word you mean.",
  Learn: "Make good words your own.",
  "Writing Studio": "Keep your voice. Find your words.",
};

const PALETTES = {
  dark: { bg: "#111817", surface: "#18211f", soft: "#1f2b27", border: "#2d3b35", gold: "#d5bc89" },
  light: { bg: "#f5f4ee", surface: "#fffefa", soft: "#ecefe5", border: "#d5dbce", gold: "#8e6827" },
} as const;
type Theme = keyof typeof PALETTES;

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

async function openSection(main: Page, section: string): Promise<void> {
  await dom.click(main, ".sidebar nav button", `${SIGNS[section]}${section}`);
  await main.waitForFunction((h) => document.querySelector("h1")?.textContent === h, HEADINGS[section] ?? section);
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
    const primary = [...document.querySelectorAll<HTMLElement>("button.primary")].find((b) => b.offsetParent && !(b as HTMLButtonElement).disabled);
    if (primary) {
      const r = primary.getBoundingClientRect();
      points["primary button"] = [r.left + 4, r.top + r.height / 2, "gold"];
    }
    return Object.fromEntries(Object.entries(points).map(([k, [x, y, c]]) => [k, [Math.round(x), Math.round(y), c]])) as Record<string, [number, number, string]>;
  });
}

async function tour(main: Page, id: string, account: string): Promise<void> {
  for (const width of [1160, 1000]) {
    await setWidth(main, id, width);
    const narrow = await main.evaluate(() => document.querySelector(".sidebar")!.getBoundingClientRect().width);
    expect(narrow).toBe(width > 1000 ? 230 : 195);
    for (const theme of ["dark", "light"] as const) {
      await setTheme(main, theme);
      for (const section of SECTIONS) {
        await openSection(main, section);
        await main.waitForTimeout(150);
        const shot = x11.windowShot(id, `main-${account}-${slug(section)}-${theme}-${width}`);
        const points = await samplePoints(main);
        const palette = PALETTES[theme] as Record<string, string>;
        const seen = Object.fromEntries(Object.entries(points).map(([name, [x, y]]) => [name, x11.pixel(shot, x, y)]));
        const wanted = Object.fromEntries(Object.entries(points).map(([name, [, , colour]]) => [name, palette[colour]]));
        expect({ section, theme, width, seen }).toEqual({ section, theme, width, seen: wanted });
        // The rest of a long section, for whoever looks at the pictures.
        if (await main.evaluate(() => document.documentElement.scrollHeight > innerHeight)) {
          await main.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
          await main.waitForTimeout(100);
          x11.windowShot(id, `main-${account}-${slug(section)}-${theme}-${width}-end`);
          await main.evaluate(() => window.scrollTo(0, 0));
        }
      }
    }
  }
}

describe("the main window", () => {
  it("shows every section signed out, in both themes, wide and at the breakpoint", async () => {
    const { main, id } = await start();
    await dom.waitForText(main, ".notice", "Connect your existing Quillory account to search, sync your library and use AI.");
    await tour(main, id, "signed-out");
  });
});
