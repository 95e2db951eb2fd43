// Assistance as a user meets it: a selection in another application's text field, the shortcut,
// the assistant window's suggestions from the service, Apply and Undo in that field, Dismiss,
// Copy, and the window beside the selection; the automatic check in the hybrid mode, which shows
// the assistant without taking the focus, leaves an ignored phrase alone and sends nothing it
// must not; "Pause assistance" from the tray and "Sign out" while a suggestion is on show.
import type { Locator, Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import * as dom from "./support/dom";
import { statusReads } from "./support/dom";
import { storedToken } from "./support/keyring";
import { openSection, signIn } from "./support/mainWindow";
import { readSettings, writeSettings } from "./support/settingsFile";
import { invoke } from "./support/desktop";
import type { Recorded, Reply } from "./support/service";
import * as data from "./support/service-data";
import type { Field } from "./support/targetField";
import { ASSISTANT_TITLE, MAIN_TITLE, besideAnchor, onlyWindow } from "./support/windows";
import { programPerTest } from "./support/programPerTest";
import * as x11 from "./support/x11";

const PASSAGE = "The results were very good.";
const FIELD: Field = { app: "notes.exe", text: PASSAGE, start: 17, end: 26 };

const fixture = programPerTest(FIELD);
let holder: { id: string; stop(): void } | null = null;

const AI = "POST /api/native/v1/ai";
const BLOCKED = "Text capture blocked by privacy or selection rules.";
/** Automatic checks of the notes field every 15 s, the shortest interval. */
const AUTOMATIC = {
  mode: "hybrid",
  autoConsent: true,
  minimumConfidence: 0,
  allowApps: ["notes.exe"],
  frequencyMs: 15_000,
};

afterEach(() => {
  holder?.stop();
  holder = null;
  fixture.service.off(AI);
});

const storedSettings = () => readSettings(fixture.configHome);

async function start(settings: Record<string, unknown>): Promise<{ main: Page; assistant: Page }> {
  writeSettings(fixture.configHome, { contextConsent: true, ...settings });
  return run();
}

/** Starts the program, or starts it again, on the configuration as it stands. */
const run = () => fixture.start();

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
  const pairings = fixture.service.pairings.length;
  await button(main, "Connect account").click({ force: true });
  await x11.waitFor("a pairing", () => fixture.service.pairings.length > pairings);
  fixture.service.approve();
  await statusReads(main, "Your account is connected.");
}

const refinements = (): Recorded[] =>
  fixture.service.received("POST /api/native/v1/ai").filter((r) => (r.json as { tool?: string })?.tool === "refine");

const visibleAssistant = () => x11.windowsTitled(ASSISTANT_TITLE, true).length > 0;

const headings = (assistant: Page) => assistant.locator(".suggestion h3").allTextContents();

/** The main window's sidebar offers to resume. */
const showsPaused = (main: Page) =>
  main.waitForFunction(() => document.querySelector(".sidebar-bottom button")?.textContent === "Resume");

const captures = () => fixture.target.commands().filter((c) => c === "capture").length;

/** Waits for the assistant window to show this selection with this status line, both at once. */
async function showsCapture(assistant: Page, selection: string, status: string): Promise<void> {
  await assistant.waitForFunction(
    ([quote, line]) =>
      document.querySelector("blockquote")?.textContent === quote &&
      document.querySelector('[role="status"]')?.textContent === line,
    [selection, status],
    { timeout: 15_000 },
  );
}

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
    expect(fixture.target.field.text).toBe("The results were outstanding.");
    expect(
      await button(assistant, "Apply").evaluateAll((buttons) => buttons.map((b) => (b as HTMLButtonElement).disabled)),
    ).toEqual([true, true, true]);
    await assistant.evaluate(() => document.querySelector(".preview")!.scrollIntoView());
    x11.screenshot("assistant-applied");

    await button(assistant, "Undo last replacement").click({ force: true });
    await statusReads(assistant, "Original text restored.");
    expect(fixture.target.field.text).toBe(PASSAGE);
    expect(await button(assistant, "Undo last replacement").count()).toBe(0);

    await button(assistant, "Dismiss").click({ force: true });
    await x11.waitFor("the assistant window to hide", () => !visibleAssistant());
    expect(await invoke(assistant, "apply_text", { replacement: "x", undo: false })).toEqual({
      ok: false,
      error: "Capture a selection first",
    });
    expect(fixture.target.field.text).toBe(PASSAGE);
  });

  it(
    "the automatic check shows the assistant without the focus, and an ignored phrase is not sent again",
    { timeout: 120_000 },
    async () => {
      const { main, assistant } = await start(AUTOMATIC);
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
      const captures = fixture.target.commands().filter((c) => c === "capture").length;
      await x11.waitFor(
        "two more automatic captures",
        () => fixture.target.commands().filter((c) => c === "capture").length >= captures + 2,
        40_000,
      );
      expect(visibleAssistant()).toBe(false);
      expect(refinements()).toHaveLength(sentBefore + 1);
    },
  );
});

describe("the manual road", () => {
  it("near-selection, chosen in Settings and kept across a restart, puts the assistant beside the selection; Copy reaches the clipboard", async () => {
    const first = await start({});
    await openSection(first.main, "Settings");
    await dom.choose(first.main, await dom.listLabelled(first.main, "Floating panel"), "Near selection when available");
    await x11.waitFor("the choice to be saved", () => storedSettings().floating === "near-selection");

    const { main, assistant } = await run();
    await signIn(fixture.service, main);
    await openSection(main, "Settings");
    const list = await dom.listLabelled(main, "Floating panel");
    expect(
      await main.evaluate((css) => document.querySelector<HTMLSelectElement>(css)!.selectedOptions[0].text, list),
    ).toBe("Near selection when available");

    const id = onlyWindow(ASSISTANT_TITLE);
    holder = await x11.startFocusHolder();
    // Within the margins the window's corner goes to the anchor; near the right edge it stays inside.
    for (const [n, anchor] of [
      { x: 600, y: 300 },
      { x: 1800, y: 100 },
    ].entries()) {
      fixture.target.field = { ...FIELD, anchorX: anchor.x, anchorY: anchor.y };
      x11.key("ctrl+shift+m");
      const placed = await x11.waitFor("the assistant window beside the selection", () => {
        if (!visibleAssistant()) return null;
        const outer = x11.outerGeometry(id);
        const want = besideAnchor(outer, anchor);
        return outer.x === want.x && outer.y === want.y && outer;
      });
      if (n === 1) expect(placed.x).toBeLessThan(anchor.x);
      expect(x11.activeWindow()).toBe(holder.id);
      await statusReads(assistant, "Review a suggestion before applying it.");
      if (n === 0) x11.screenshot("assistant-near-selection");
    }

    const second = data.refineResult("very good").suggestions[1];
    await button(assistant.locator(".suggestion").nth(1), "Copy").click({ force: true });
    await statusReads(assistant, "Copied. Paste it where you want it.");
    expect(fixture.target.clipboard).toBe(second.replacement);
    expect(fixture.target.commands().at(-1)).toBe("clipboard");
    expect(fixture.target.field.text).toBe(PASSAGE);
    await assistant.evaluate(() => document.querySelector('[role="status"]')!.scrollIntoView());
    x11.screenshot("assistant-copied");
  });
});

describe("the automatic road's refusals", () => {
  // Each one a capture the stand-in bridge hands over on a tick; none may reach the service.
  const REFUSED: { why: string; field: Field; selection: string }[] = [
    { why: "an application not allowed", field: { ...FIELD, app: "other.exe" }, selection: "very good" },
    { why: "a password field", field: { ...FIELD, start: 4, end: 11, sensitive: true }, selection: "results" },
    {
      why: "a capture older than 30 s",
      field: { ...FIELD, start: 22, end: 26, createdAt: Date.now() - 31_000 },
      selection: "good",
    },
  ];

  it(
    "refuses a capture of an app not allowed, of a password field or older than 30 s, and captures nothing while paused",
    { timeout: 150_000 },
    async () => {
      const { main, assistant } = await start(AUTOMATIC);
      const sentBefore = refinements().length;
      await signIn(fixture.service, main);

      for (const { why, field, selection } of REFUSED) {
        fixture.target.field = field;
        const before = captures();
        await x11.waitFor(`the automatic capture of ${why}`, () => captures() > before, 25_000);
        // The tick shows the assistant; the assistant judges the capture, refuses it and releases it.
        await showsCapture(assistant, selection, BLOCKED);
        expect(visibleAssistant()).toBe(true);
        expect(refinements()).toHaveLength(sentBefore);
        if (why === REFUSED[0].why) x11.screenshot("automatic-refused");
      }

      await button(assistant, "Dismiss").click({ force: true });
      await x11.waitFor("the assistant window to hide", () => !visibleAssistant());
      await x11.chooseFromTray("Pause assistance");
      await showsPaused(main);
      fixture.target.field = FIELD;
      const before = captures();
      await new Promise((r) => setTimeout(r, 17_000)); // more than one interval
      expect(captures()).toBe(before);
      expect(visibleAssistant()).toBe(false);
      expect(refinements()).toHaveLength(sentBefore);
    },
  );
});

describe("while a suggestion runs", () => {
  it("Pause assistance from the tray aborts the request, and both windows keep assistance paused", async () => {
    const { main, assistant } = await start({});
    await signIn(fixture.service, main, assistant);
    fixture.service.on(AI, () => new Promise<Reply>(() => {})); // the service never answers
    const before = refinements().length;

    x11.key("ctrl+shift+m");
    await x11.waitFor("the request", () => refinements().length > before);
    const [request] = refinements().slice(before);
    await statusReads(assistant, "Considering your wording…");

    await x11.chooseFromTray("Pause assistance");
    await x11.waitFor("the request to be aborted", () => request.aborted);
    await x11.waitFor("the settings file to say paused", () => storedSettings().paused === true);
    await showsPaused(main);
    // The capture is released: the assistant shows its prompt and nothing is left to apply.
    await dom.waitForText(assistant, "p", "Select a phrase in a supported app, then press CommandOrControl+Shift+M.");
    expect(await invoke(main, "apply_text", { replacement: "x", undo: false })).toEqual({
      ok: false,
      error: "Capture a selection first",
    });
    x11.screenshot("paused-while-suggesting");

    // The assistant window's own copy is paused too: a new selection is refused there and not sent.
    x11.key("ctrl+shift+m");
    await showsCapture(assistant, "very good", BLOCKED);
    expect(refinements()).toHaveLength(before + 1);
    expect(storedSettings()).toMatchObject({ paused: true, mode: "manual", contextConsent: true });
  });

  it("Sign out in the main window ends the assistant's suggestion too, and the next selection asks for an account", async () => {
    const { main, assistant } = await start({});
    const token = await signIn(fixture.service, main, assistant);
    x11.key("ctrl+shift+m");
    await x11.waitFor("the assistant window", visibleAssistant);
    await statusReads(assistant, "Review a suggestion before applying it.");

    await dom.click(main, "button", "Sign out");
    await x11.waitFor("the assistant window to hide", () => !visibleAssistant());
    await dom.waitForText(main, "button", "Connect account");
    expect(fixture.service.tokens.get(token)).toEqual({ revoked: true });
    expect(storedToken()).toBeNull();
    expect(await assistant.evaluate(() => document.querySelector("blockquote"))).toBeNull();
    expect(await invoke(assistant, "apply_text", { replacement: "x", undo: false })).toEqual({
      ok: false,
      error: "Capture a selection first",
    });

    const sent = refinements().length;
    x11.key("ctrl+shift+m");
    await x11.waitFor("the assistant window", visibleAssistant);
    await showsCapture(assistant, "very good", "Connect your account first.");
    expect(refinements()).toHaveLength(sent);
    x11.screenshot("signed-out-assistant");
  });
});
