// The global shortcut as a writer uses it: selected text in another program, a
// press, and the assistant beside it with the capture, while the focus stays put.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { invoke, listen, received } from "./support/desktop";
import { Program } from "./support/program";
import { StandInService } from "./support/service";
import { ASSISTANT_TITLE, corner, isShown, onlyWindow, shownAssistant } from "./support/windows";
import * as x11 from "./support/x11";

const FIELD = { text: "The quick brown fox", start: 4, end: 9, app: "editor" };
const TAKEN = { ok: false, error: "Another application already uses this shortcut" };

let service: StandInService;
let scratch: string;
const programs: Program[] = [];
let holder: { id: string; stop(): void } | null = null;

/** A program whose bridge is the stand-in with a text field in which "quick" is selected. */
async function start(): Promise<Program> {
  const scenario = join(scratch, `scenario-${programs.length}.json`);
  writeFileSync(scenario, JSON.stringify({ field: FIELD }));
  const program = await Program.start({ env: { QUILLORY_BRIDGE_SCENARIO: scenario } });
  programs.push(program);
  return program;
}

beforeAll(async () => {
  service = await StandInService.start();
  scratch = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
});
afterAll(async () => {
  await service.stop();
  rmSync(scratch, { recursive: true, force: true });
});
afterEach(async () => {
  holder?.stop();
  holder = null;
  for (const program of programs.splice(0)) await program.stop();
});

describe("the shortcut", () => {
  it("captures the selection and shows the assistant in the corner without taking the focus", async () => {
    const program = await start();
    const { main, assistant: assistantPage } = await program.pages();
    await listen(assistantPage, "quillory:capture");
    await listen(main, "quillory:capture");
    expect(await invoke(main, "set_shortcut", { shortcut: "CommandOrControl+Shift+M" })).toEqual({
      ok: true,
      value: null,
    });
    const assistant = onlyWindow(ASSISTANT_TITLE);
    holder = await x11.startFocusHolder();

    x11.key("ctrl+shift+m");
    const outer = await shownAssistant(assistant);
    expect({ x: outer.x, y: outer.y }).toEqual(corner(outer));
    expect(x11.activeWindow()).toBe(holder.id);
    x11.screenshot("shortcut-capture");

    await x11.waitFor("the capture", async () => (await received(assistantPage, "quillory:capture")).length > 0);
    const [capture] = (await received(assistantPage, "quillory:capture")) as Record<string, unknown>[];
    expect(capture).toMatchObject({ app: "editor", passage: FIELD.text, start: 4, end: 9, canApply: true });
    expect(capture.token).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(await received(main, "quillory:capture")).toEqual([capture]);

    // Closing the assistant forgets the capture: nothing is left to apply.
    x11.clickCloseButton(assistant);
    await x11.waitFor("the assistant window to hide", () => !isShown(ASSISTANT_TITLE, assistant));
    expect(await invoke(main, "apply_text", { replacement: "swift", undo: false })).toEqual({
      ok: false,
      error: "Capture a selection first",
    });
  });

  it("captures once for a press held down, however long the keys repeat", async () => {
    const program = await start();
    const { main } = await program.pages();
    await listen(main, "quillory:capture");
    await invoke(main, "set_shortcut", { shortcut: "CommandOrControl+Shift+M" });
    const assistant = onlyWindow(ASSISTANT_TITLE);
    holder = await x11.startFocusHolder();

    x11.holdKey("ctrl+shift+m", 2_000);
    await shownAssistant(assistant);
    await new Promise((r) => setTimeout(r, 1_000));
    expect(await received(main, "quillory:capture")).toHaveLength(1);

    x11.key("ctrl+shift+m");
    await x11.waitFor("the second press's capture", async () => (await received(main, "quillory:capture")).length > 1);
    await new Promise((r) => setTimeout(r, 500));
    expect(await received(main, "quillory:capture")).toHaveLength(2);
  });

  it("works whatever Caps Lock and Num Lock say", async () => {
    const program = await start();
    const { main } = await program.pages();
    await invoke(main, "set_shortcut", { shortcut: "Alt+Shift+F7" });
    const assistant = onlyWindow(ASSISTANT_TITLE);
    holder = await x11.startFocusHolder();
    for (const locks of [["Caps_Lock"], ["Num_Lock"], ["Caps_Lock"], ["Num_Lock"]]) {
      x11.key(...locks); // on, both on, Num Lock alone, none
      x11.key("alt+shift+F7");
      await shownAssistant(assistant);
      await invoke(main, "hide_assistant");
      await x11.waitFor("the assistant window to hide", () => !isShown(ASSISTANT_TITLE, assistant));
    }
  });

  it("reports a refused capture to the pages and shows nothing", async () => {
    const program = await start();
    const { main } = await program.pages();
    await listen(main, "quillory:error");
    await invoke(main, "settings_set", { settings: { version: 1, mode: "automatic" } });
    await invoke(main, "set_shortcut", { shortcut: "CommandOrControl+Shift+M" });
    const assistant = onlyWindow(ASSISTANT_TITLE);

    x11.key("ctrl+shift+m");
    await x11.waitFor("the error", async () => (await received(main, "quillory:error")).length > 0);
    expect(await received(main, "quillory:error")).toEqual([
      "Use Hybrid mode to enable the manual shortcut alongside automatic checks.",
    ]);
    await new Promise((r) => setTimeout(r, 500));
    expect(isShown(ASSISTANT_TITLE, assistant)).toBe(false);
  });

  it("cannot take keys another program holds, and the one it had keeps working", async () => {
    const first = await start();
    const other = await start();
    const { main } = await first.pages();
    const { main: otherMain } = await other.pages();

    expect(await invoke(otherMain, "set_shortcut", { shortcut: "Ctrl+Alt+K" })).toEqual({ ok: true, value: null });
    expect(await invoke(main, "set_shortcut", { shortcut: "CommandOrControl+Shift+M" })).toEqual({
      ok: true,
      value: null,
    });
    expect(await invoke(main, "set_shortcut", { shortcut: "Control+Alt+k" })).toEqual(TAKEN);
    expect(await invoke(otherMain, "set_shortcut", { shortcut: "Ctrl+Shift+M" })).toEqual(TAKEN);
    expect(await invoke(main, "set_shortcut", { shortcut: "Ctrl+Shift+Nope" })).toEqual({
      ok: false,
      error: "Invalid shortcut",
    });

    // The first program's window is the one that reacts.
    x11.key("ctrl+shift+m");
    await x11.waitFor("an assistant window to show", () => x11.windowsTitled(ASSISTANT_TITLE, true).length === 1);
    const [shown] = x11.windowsTitled(ASSISTANT_TITLE, true);
    expect(x11.property(shown, "_NET_WM_PID")).toBe(`_NET_WM_PID(CARDINAL) = ${first.child.pid}`);
  });
});
