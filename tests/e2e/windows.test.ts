// The assistant window's place and focus, the close rules of both windows and
// the tray's "Open Quillory".
import { afterEach, beforeAll, afterAll, describe, expect, it } from "vitest";
import { Program } from "./support/program";
import { invoke, listen, received } from "./support/desktop";
import * as dom from "./support/dom";
import { startingVariable } from "./support/processes";
import { StandInService } from "./support/service";
import { TargetField } from "./support/targetField";
import {
  ASSISTANT_TITLE,
  MAIN_TITLE,
  corner,
  endProcess,
  isShown,
  onlyWindow,
  restartedProgram,
  shownAssistant,
} from "./support/windows";
import * as x11 from "./support/x11";

let service: StandInService;
const programs: Program[] = [];
let holder: { stop(): void } | null = null;
// A program that restart_app started: not a child of the test, so ended by its process id.
let restarted: number | null = null;

async function start(env: Record<string, string> = {}): Promise<Program> {
  const program = await Program.start({ env });
  programs.push(program);
  return program;
}

const visible = (id: string) => isShown(ASSISTANT_TITLE, id);

beforeAll(async () => {
  service = await StandInService.start();
});
afterAll(() => service.stop());
afterEach(async () => {
  holder?.stop();
  holder = null;
  if (restarted) await endProcess(restarted);
  restarted = null;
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
      const outer = await shownAssistant(assistant);
      expect(outer.width).toBeGreaterThan(410); // the frame counts
      expect({ x: outer.x, y: outer.y }).toEqual(corner(outer));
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
    await shownAssistant(assistant);
    x11.clickCloseButton(assistant);
    await x11.waitFor("the assistant window to hide", () => !visible(assistant));

    expect(x11.windowsTitled(ASSISTANT_TITLE)).toEqual([assistant]);
    await x11.waitFor("both pages to hear the dismissal", async () => {
      const heard = await Promise.all([main, assistantPage].map((page) => received(page, "quillory:dismiss")));
      return heard.every((payloads) => payloads.length > 0);
    });
    expect(await received(main, "quillory:dismiss")).toEqual([true]);
    expect(await received(assistantPage, "quillory:dismiss")).toEqual([true]);
    // Shown again on request, the close did not end it.
    expect(await invoke(main, "show_assistant")).toEqual({ ok: true, value: null });
    await x11.waitFor("the assistant window to show again", () => visible(assistant));
  });
});

describe("the main window", () => {
  it("hides while background is on, comes back from the tray, and Quit still ends the program", async () => {
    const program = await start();
    const { main } = await program.pages();
    expect(await invoke(main, "settings_set", { settings: { version: 1, background: true } })).toEqual({
      ok: true,
      value: null,
    });
    const id = onlyWindow(MAIN_TITLE);
    await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === id);

    x11.clickCloseButton(id);
    await x11.waitFor("the main window to hide", () => x11.windowsTitled(MAIN_TITLE, true).length === 0);
    expect(x11.windowsTitled(MAIN_TITLE)).toEqual([id]);

    await x11.chooseFromTray("Open Quillory");
    await x11.waitFor("the main window to show", () => x11.windowsTitled(MAIN_TITLE, true).length === 1);
    await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === id);
    expect(await invoke(main, "settings_get")).toEqual({ ok: true, value: '{"background":true,"version":1}' });

    x11.clickCloseButton(id);
    await x11.waitFor("the main window to hide again", () => x11.windowsTitled(MAIN_TITLE, true).length === 0);
    x11.screenshot("close-rules-background-on");
    await x11.chooseFromTray("Quit Quillory");
    expect(await program.exit()).toEqual({ code: 0, signal: null });
  });

  it("is destroyed without background; the shortcut and the assistant work on until Quit", async () => {
    const target = TargetField.create({ app: "notes.exe", text: "The results were very good.", start: 17, end: 26 });
    try {
      const program = await start(target.env);
      const { main, assistant: assistantPage } = await program.pages();
      expect(await invoke(main, "settings_set", { settings: { version: 1, background: "true" } })).toEqual({
        ok: true,
        value: null,
      });
      const id = onlyWindow(MAIN_TITLE);
      await x11.waitFor("the main window to have the focus", () => x11.activeWindow() === id);

      x11.clickCloseButton(id);
      await x11.waitFor("the main window to go", () => x11.windowsTitled(MAIN_TITLE).length === 0);
      await new Promise((r) => setTimeout(r, 500));
      expect(program.child.exitCode).toBeNull();

      await x11.chooseFromTray("Open Quillory");
      await new Promise((r) => setTimeout(r, 1000));
      expect(x11.windowsTitled(MAIN_TITLE)).toEqual([]);

      // The shortcut the main window registered when it loaded outlives it.
      const assistant = onlyWindow(ASSISTANT_TITLE);
      x11.key("ctrl+shift+m");
      await x11.waitFor("the assistant window to show", () => visible(assistant));
      await dom.waitForText(assistantPage, "blockquote", "very good");
      x11.screenshot("close-rules-background-off");

      await x11.chooseFromTray("Quit Quillory");
      expect(await program.exit()).toEqual({ code: 0, signal: null });
    } finally {
      target.remove();
    }
  });
});

describe("the command channel", () => {
  // A restarted program is given the flags that its predecessor's start left.
  it.each([
    ["without engine flags", {}, "--process-per-site"],
    ["with the engine's flags", { QTWEBENGINE_CHROMIUM_FLAGS: "--process-per-site" }, "--process-per-site"],
    ["with flags of its own", { QTWEBENGINE_CHROMIUM_FLAGS: "--disable-gpu" }, "--disable-gpu --process-per-site"],
  ])(
    "restarts the program started %s: this process ends and a new one starts with the flags handed on once",
    async (_, env, flags) => {
      const program = await start(env);
      const { main } = await program.pages();
      const before = program.child.pid!;
      // Never answered: the page goes with the process, maybe before the evaluation returns.
      await main
        .evaluate(() => {
          void (
            window as unknown as { quilloryDesktop: { invoke(n: string): Promise<unknown> } }
          ).quilloryDesktop.invoke("restart_app");
        })
        .catch(() => {});
      // What the process said on its way out, should it end otherwise.
      expect(await program.exit(), program.output.join("")).toEqual({ code: 0, signal: null });

      restarted = await restartedProgram(before);
      expect(restarted).toBeGreaterThan(0);
      expect(restarted).not.toBe(before);
      expect(startingVariable(restarted, "QTWEBENGINE_CHROMIUM_FLAGS")).toBe(flags);
    },
  );

  it("refuses arguments nested too deeply with a clear message", async () => {
    const program = await start();
    const { main } = await program.pages();
    const outcome = await main.evaluate(() => {
      let deep: unknown = "M";
      for (let i = 0; i < 5000; i++) deep = [deep];
      return (
        window as unknown as { quilloryDesktop: { invoke(n: string, a: unknown): Promise<unknown> } }
      ).quilloryDesktop
        .invoke("settings_set", { settings: deep })
        .then(
          (value) => ({ ok: true, value }),
          (error) => ({ ok: false, error }),
        );
    });
    expect(outcome).toEqual({
      ok: false,
      error:
        "Command settings_set cannot read its argument settings: the arguments are not JSON or are nested too deeply",
    });
    expect(await invoke(main, "distribution_info", { extra: 1 })).toEqual({
      ok: true,
      value: { platform: "windows", storeBuild: false },
    });
  });
});
