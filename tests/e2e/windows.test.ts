// The assistant window's place and focus, the close rules of both windows, the
// tray's "Open Quillory", and shortcut registration against another program.
import { afterEach, beforeAll, afterAll, describe, expect, it } from "vitest";
import { Program } from "./support/program";
import { invoke, listen, received } from "./support/page";
import { StandInService } from "./support/service";
import * as x11 from "./support/x11";

const MAIN_TITLE = "Quillory — A word closer";
const ASSISTANT_TITLE = "Quillory Assistant";
// The virtual desktop's one screen (scripts/lib/desktop.sh).
const SCREEN = { width: 1920, height: 1080 };

let service: StandInService;
const programs: Program[] = [];
let holder: { stop(): void } | null = null;

async function start(): Promise<Program> {
  const program = await Program.start();
  programs.push(program);
  return program;
}

function onlyWindow(title: string): string {
  const ids = x11.windowsTitled(title);
  expect(ids).toHaveLength(1);
  return ids[0];
}

const visible = (id: string) => x11.windowsTitled(ASSISTANT_TITLE, true).includes(id);

beforeAll(async () => {
  service = await StandInService.start();
});
afterAll(() => service.stop());
afterEach(async () => {
  holder?.stop();
  holder = null;
  for (const program of programs.splice(0)) await program.stop();
});

describe("the assistant window", () => {
  it("appears in the screen's bottom-right corner without taking the focus", async () => {
    const program = await start();
    const { main } = await program.pages();
    const assistant = onlyWindow(ASSISTANT_TITLE);
    const other = await x11.startFocusHolder();
    holder = other;

    for (let time = 0; time < 2; time++) {
      expect(await invoke(main, "show_assistant")).toEqual({ ok: true, value: null });
      await x11.waitFor("the assistant window to show", () => visible(assistant));
      await new Promise((r) => setTimeout(r, 300));
      const outer = x11.outerGeometry(assistant);
      expect(outer.width).toBeGreaterThan(410); // the frame counts
      expect({ x: outer.x, y: outer.y }).toEqual({
        x: SCREEN.width - outer.width - 12,
        y: SCREEN.height - outer.height - 40,
      });
      expect(x11.activeWindow()).toBe(other.id);
      if (time === 0) x11.screenshot("assistant-corner");

      expect(await invoke(main, "hide_assistant")).toEqual({ ok: true, value: null });
      await x11.waitFor("the assistant window to hide", () => !visible(assistant));
    }
    expect(x11.activeWindow()).toBe(other.id);
  });

  it("hides on a close request, and both pages hear of the dismissal", async () => {
    const program = await start();
    const { main, assistant: assistantPage } = await program.pages();
    await listen(main, "quillory:dismiss");
    await listen(assistantPage, "quillory:dismiss");
    const assistant = onlyWindow(ASSISTANT_TITLE);

    await invoke(main, "show_assistant");
    await x11.waitFor("the assistant window to show", () => visible(assistant));
    await new Promise((r) => setTimeout(r, 300));
    x11.clickCloseButton(assistant);
    await x11.waitFor("the assistant window to hide", () => !visible(assistant));

    expect(x11.windowsTitled(ASSISTANT_TITLE)).toEqual([assistant]);
    await x11.waitFor("the dismissal", async () => (await received(assistantPage, "quillory:dismiss")).length > 0);
    expect(await received(main, "quillory:dismiss")).toEqual([true]);
    expect(await received(assistantPage, "quillory:dismiss")).toEqual([true]);
    // Shown again on request, the close did not end it.
    expect(await invoke(main, "show_assistant")).toEqual({ ok: true, value: null });
    await x11.waitFor("the assistant window to show again", () => visible(assistant));
  });
});

describe("the main window", () => {
  async function openFromTray(): Promise<void> {
    const icon = await x11.waitFor("the tray icon", () => x11.trayIcon());
    x11.click(icon.x, icon.y, 3);
    await new Promise((r) => setTimeout(r, 500));
    x11.key("Down", "Return"); // the first item: "Open Quillory"
  }

  it("hides while background is on, and comes back from the tray", async () => {
    const program = await start();
    const { main } = await program.pages();
    expect(await invoke(main, "settings_set", { settings: { version: 1, background: true } })).toEqual({ ok: true, value: null });
    const id = onlyWindow(MAIN_TITLE);
    await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === id);

    x11.clickCloseButton(id);
    await x11.waitFor("the main window to hide", () => x11.windowsTitled(MAIN_TITLE, true).length === 0);
    expect(x11.windowsTitled(MAIN_TITLE)).toEqual([id]);

    await openFromTray();
    await x11.waitFor("the main window to show", () => x11.windowsTitled(MAIN_TITLE, true).length === 1);
    await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === id);
    expect(await invoke(main, "settings_get")).toEqual({ ok: true, value: '{"background":true,"version":1}' });
  });

  it("is destroyed without background, and the program runs on until Quit", async () => {
    const program = await start();
    const { main, assistant: assistantPage } = await program.pages();
    expect(await invoke(main, "settings_set", { settings: { version: 1, background: "true" } })).toEqual({ ok: true, value: null });
    const id = onlyWindow(MAIN_TITLE);
    await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === id);

    x11.clickCloseButton(id);
    await x11.waitFor("the main window to go", () => x11.windowsTitled(MAIN_TITLE).length === 0);
    await new Promise((r) => setTimeout(r, 500));
    expect(program.child.exitCode).toBeNull();

    await openFromTray();
    await new Promise((r) => setTimeout(r, 1000));
    expect(x11.windowsTitled(MAIN_TITLE)).toEqual([]);

    const assistant = onlyWindow(ASSISTANT_TITLE);
    expect(await invoke(assistantPage, "show_assistant")).toEqual({ ok: true, value: null });
    await x11.waitFor("the assistant window to show", () => visible(assistant));

    const icon = await x11.waitFor("the tray icon", () => x11.trayIcon());
    x11.click(icon.x, icon.y, 3);
    await new Promise((r) => setTimeout(r, 500));
    x11.key("Up", "Return"); // "Quit Quillory"
    expect(await program.exit()).toEqual({ code: 0, signal: null });
  });
});

describe("registering the shortcut", () => {
  it("fails when another program holds the keys, and keeps the shortcut it had", async () => {
    const first = await start();
    const other = await start();
    const { main } = await first.pages();
    const { main: otherMain } = await other.pages();

    expect(await invoke(otherMain, "set_shortcut", { shortcut: "Ctrl+Alt+K" })).toEqual({ ok: true, value: null });
    expect(await invoke(main, "set_shortcut", { shortcut: "CommandOrControl+Shift+M" })).toEqual({ ok: true, value: null });
    expect(await invoke(main, "set_shortcut", { shortcut: "Control+Alt+k" })).toEqual({
      ok: false,
      error: "Another application already uses this shortcut",
    });
    // The first program still holds its shortcut: the other cannot take it.
    expect(await invoke(otherMain, "set_shortcut", { shortcut: "Ctrl+Shift+M" })).toEqual({
      ok: false,
      error: "Another application already uses this shortcut",
    });
    expect(await invoke(main, "set_shortcut", { shortcut: "Ctrl+Shift+Nope" })).toEqual({ ok: false, error: "Invalid shortcut" });
    expect(await invoke(main, "set_shortcut", { shortcut: "CommandOrControl+Shift+M" })).toEqual({ ok: true, value: null });
  });

  it("refuses arguments nested too deeply with a clear message", async () => {
    const program = await start();
    const { main } = await program.pages();
    const outcome = await main.evaluate(() => {
      let deep: unknown = "M";
      for (let i = 0; i < 5000; i++) deep = [deep];
      return (window as unknown as { quilloryDesktop: { invoke(n: string, a: unknown): Promise<unknown> } }).quilloryDesktop
        .invoke("settings_set", { settings: deep })
        .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error }));
    });
    expect(outcome).toEqual({
      ok: false,
      error: "Command settings_set cannot read its argument settings: the arguments are not JSON or are nested too deeply",
    });
    expect(await invoke(main, "distribution_info", { extra: 1 })).toEqual({ ok: true, value: { platform: "windows", storeBuild: false } });
  });
});
