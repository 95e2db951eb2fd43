// The Settings page's list and number fields typed into key by key in the real program: what is
// typed stays in the field while it has the focus, and the program stores what the person meant.
import { existsSync } from "node:fs";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { invoke } from "./support/desktop";
import * as dom from "./support/dom";
import { openSection } from "./support/mainWindow";
import { Program } from "./support/program";
import { readSettings, settingsFile } from "./support/settingsFile";
import { waitFor } from "./support/x11";

let program: Program;
let main: Page;

beforeAll(async () => {
  program = await Program.start();
  ({ main } = await program.pages());
  await openSection(main, "Settings");
});
afterAll(() => program.stop());

/** The record the program holds now, as `settings_get` gives it to a page. */
async function stored(page: Page): Promise<Record<string, unknown>> {
  const outcome = await invoke(page, "settings_get");
  if (!outcome.ok) throw new Error(`settings_get failed: ${String(outcome.error)}`);
  return JSON.parse(String(outcome.value ?? "{}"));
}

const focusedValue = () => main.evaluate(() => (document.activeElement as HTMLInputElement).value);

describe("typing into the Settings fields", () => {
  it.each<[string, string, string, unknown, string]>([
    ["Excluded apps", "keepass, notes", "excludeApps", ["keepass", "notes"], "keepass, notes"],
    [
      "Allowed app process names / bundle IDs",
      "notes, com.example.mail,",
      "allowApps",
      ["notes", "com.example.mail"],
      "notes, com.example.mail",
    ],
    ["Genres", "essay ,poetry", "genres", ["essay", "poetry"], "essay, poetry"],
    ["Check interval (seconds)", "60", "frequencyMs", 60000, "60"],
    ["Check interval (seconds)", "5", "frequencyMs", 15000, "15"],
    ["Idle delay (milliseconds)", "1000", "delayMs", 1000, "1000"],
    ["Minimum calibrated confidence", "0.35", "minimumConfidence", 0.35, "0.35"],
    ["Minimum calibrated confidence", "1.5", "minimumConfidence", 1, "1"],
    ["Maximum alternatives", "4", "count", 4, "4"],
    ["Maximum alternatives", "12", "count", 5, "5"],
  ])("%s: %j typed key by key stores %s %j, then shows %j", async (label, typed, key, value, shown) => {
    const field = await dom.fieldLabelled(main, label);
    await dom.type(main, field, typed);
    // Each keystroke is saved; the last save may still be on its way.
    await waitFor(
      `${key} stored`,
      async () => JSON.stringify((await stored(main))[key]) === JSON.stringify(value),
    ).catch(() => {});
    expect((await stored(main))[key]).toEqual(value);
    expect(await focusedValue()).toBe(typed);

    await main.keyboard.press("Tab");
    expect(await main.$eval(field, (input) => (input as HTMLInputElement).value)).toBe(shown);
    expect((await stored(main))[key]).toEqual(value);
  });
});

describe("typing into the Shortcut field with no pause between keys", () => {
  it("keeps every key in the field and in the file, once every save has been heard back", async () => {
    const typed = "CommandOrControl+Alt+Shift+Q";
    const field = await dom.fieldLabelled(main, "Shortcut");
    await dom.type(main, field, typed);
    const saved = () => existsSync(settingsFile(program.configHome)) && readSettings(program.configHome).shortcut;
    await waitFor("the shortcut in the file", async () => saved() === typed);
    // The echoes of the earlier keys come back meanwhile; none may undo a later key.
    await new Promise((r) => setTimeout(r, 500));
    expect(await focusedValue()).toBe(typed);
    expect(saved()).toBe(typed);
    expect((await stored(main)).shortcut).toBe(typed);
  });
});
