// Assistance as a user meets it: a selection in another application's text field, the shortcut,
// the assistant window's suggestions from the service, Apply and Undo in that field, Dismiss;
// and the automatic check in the hybrid mode, which shows the assistant without taking the focus
// and leaves an ignored phrase alone.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { cloneDefaultSettings } from "../../web/settings/model";
import { StandInBrowser } from "./support/browser";
import { statusReads } from "./support/dom";
import { clearStoredToken } from "./support/keyring";
import { Program } from "./support/program";
import { invoke } from "./support/desktop";
import { StandInService, type Recorded } from "./support/service";
import { TargetField, type Field } from "./support/targetField";
import { ASSISTANT_TITLE, MAIN_TITLE } from "./support/windows";
import * as x11 from "./support/x11";

const PASSAGE = "The results were very good.";
const FIELD: Field = { app: "notes.exe", text: PASSAGE, start: 17, end: 26 };

let service: StandInService;
let browser: StandInBrowser;
let target: TargetField;
let configHome: string;
let program: Program | null = null;

beforeAll(async () => {
  service = await StandInService.start();
});
afterAll(() => service.stop());
beforeEach(() => {
  browser = StandInBrowser.create();
  target = TargetField.create(FIELD);
  configHome = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
});
afterEach(async () => {
  clearStoredToken();
  await program?.stop();
  program = null;
  browser.remove();
  target.remove();
  rmSync(configHome, { recursive: true, force: true });
});

async function start(settings: Record<string, unknown>): Promise<{ main: Page; assistant: Page }> {
  const folder = join(configHome, "app.quillory.desktop");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "settings.json"), JSON.stringify({ ...cloneDefaultSettings(), contextConsent: true, ...settings }));
  program = await Program.start({ configHome, env: { ...browser.env, ...target.env } });
  return program.pages();
}

async function shows(page: Page, selector: string, text: string): Promise<void> {
  await page.waitForFunction(
    ([css, expected]) => [...document.querySelectorAll(css)].some((e) => e.textContent === expected),
    [selector, text],
    { timeout: 15_000 },
  );
}

/** Buttons by their exact text (Chromium 102 lacks what role queries need). */
function button(scope: Page | Locator, name: string): Locator {
  return scope.locator("button", { hasText: new RegExp(`^${name}$`) });
}

/** "Connect account", approved at the service. */
async function connect(main: Page): Promise<void> {
  const pairings = service.pairings.length;
  await button(main, "Connect account").click({ force: true });
  await x11.waitFor("a pairing", () => service.pairings.length > pairings);
  service.approve();
  await statusReads(main, "Your account is connected.");
}

const refinements = (): Recorded[] => service.received("POST /api/native/v1/ai").filter((r) => (r.json as { tool?: string })?.tool === "refine");

const visibleAssistant = () => x11.windowsTitled(ASSISTANT_TITLE, true).length > 0;

const headings = (assistant: Page) => assistant.locator(".suggestion h3").allTextContents();

describe("assistance", () => {
  it("shortcut, suggestions, Apply, Undo and Dismiss in another application's field", async () => {
    const { main, assistant } = await start({});
    await connect(main);
    const [mainId] = x11.windowsTitled(MAIN_TITLE, true);
    const sentBefore = refinements().length;

    x11.key("ctrl+shift+m");
    await x11.waitFor("the assistant window", visibleAssistant);
    await shows(assistant, ".eyebrow", "notes.exe · selected text");
    await statusReads(assistant, "Review a suggestion before applying it.");
    expect(await assistant.locator("blockquote").first().textContent()).toBe("very good");
    expect(await headings(assistant)).toEqual(["excellent", "outstanding", "impressive"]);
    expect(x11.activeWindow()).toBe(mainId);

    const sent = refinements().slice(sentBefore);
    expect(sent).toHaveLength(1);
    expect(sent[0].json).toMatchObject({ tool: "refine", passage: PASSAGE, start: 17, end: 26 });
    expect(Object.keys(sent[0].json as object)).toEqual(["tool", "passage", "start", "end", "instruction"]);
    x11.screenshot("assistant-suggestions");

    await button(assistant.locator(".suggestion").nth(1), "Preview").click({ force: true });
    expect(await assistant.locator(".preview p").innerHTML()).toBe("The results were <mark>outstanding</mark>.");
    await button(assistant.locator(".suggestion").nth(1), "Apply").click({ force: true });
    await statusReads(assistant, "Applied. Undo is available while the target is unchanged.");
    expect(target.field.text).toBe("The results were outstanding.");
    expect(await button(assistant, "Apply").evaluateAll((buttons) => buttons.map((b) => (b as HTMLButtonElement).disabled))).toEqual([true, true, true]);
    await assistant.evaluate(() => document.querySelector(".preview")!.scrollIntoView());
    x11.screenshot("assistant-applied");

    await button(assistant, "Undo last replacement").click({ force: true });
    await statusReads(assistant, "Original text restored.");
    expect(target.field.text).toBe(PASSAGE);
    expect(await button(assistant, "Undo last replacement").count()).toBe(0);

    await button(assistant, "Dismiss").click({ force: true });
    await x11.waitFor("the assistant window to hide", () => !visibleAssistant());
    expect(await invoke(assistant, "apply_text", { replacement: "x", undo: false })).toEqual({ ok: false, error: "Capture a selection first" });
    expect(target.field.text).toBe(PASSAGE);
  });

  it("the automatic check shows the assistant without the focus, and an ignored phrase is not sent again", { timeout: 120_000 }, async () => {
    const { main, assistant } = await start({ mode: "hybrid", autoConsent: true, minimumConfidence: 0, allowApps: ["notes.exe"], frequencyMs: 15_000 });
    const sentBefore = refinements().length;
    await connect(main);
    const [mainId] = x11.windowsTitled(MAIN_TITLE, true);
    await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === mainId);

    await x11.waitFor("the automatic check to show the assistant", visibleAssistant, 25_000);
    await statusReads(assistant, "Review a suggestion before applying it.");
    expect(x11.activeWindow()).toBe(mainId);
    expect(refinements()).toHaveLength(sentBefore + 1);
    expect(await headings(assistant)).toEqual(["excellent", "outstanding", "impressive"]);
    x11.screenshot("assistant-automatic");

    await button(assistant, "Ignore this phrase").click({ force: true });
    await x11.waitFor("the assistant window to hide", () => !visibleAssistant());
    // Two more captures: the first was released at once, or the native side would refuse the second.
    const captures = target.commands().filter((c) => c === "capture").length;
    await x11.waitFor("two more automatic captures", () => target.commands().filter((c) => c === "capture").length >= captures + 2, 40_000);
    expect(visibleAssistant()).toBe(false);
    expect(refinements()).toHaveLength(sentBefore + 1);
  });
});
