// The main window as the tests move through it: its sections, and an account signed in.
import type { Page } from "playwright-core";
import { invoke } from "./desktop";
import * as dom from "./dom";
import type { StandInService } from "./service";

export const SECTIONS = [
  "Discover",
  "Library",
  "Learn",
  "Mood & Intensity",
  "Word Comparison",
  "Writing Studio",
  "Settings",
];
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

/** Opens a section from the sidebar and waits for its heading. */
export async function openSection(main: Page, section: string): Promise<void> {
  await dom.click(main, ".sidebar nav button", `${SIGNS[section]}${section}`);
  await main.waitForFunction((h) => document.querySelector("h1")?.textContent === h, HEADINGS[section] ?? section);
}

/**
 * Stores a token of the stand-in account through the program and loads the pages again with it,
 * as a start signed in; returns the token.
 */
export async function signIn(service: StandInService, main: Page, ...others: Page[]): Promise<string> {
  const token = service.issueToken();
  const stored = await invoke(main, "credential_set", { token });
  if (!stored.ok) throw new Error(`The token was not stored: ${String(stored.error)}`);
  for (const page of [main, ...others]) {
    await page.reload();
    await page.waitForFunction(() => document.getElementById("root")?.childElementCount);
  }
  await dom.waitForText(main, ".account-name", "Ada Lovelace");
  return token;
}
