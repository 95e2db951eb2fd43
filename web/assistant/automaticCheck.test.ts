import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Page } from "../app/page";
import { cloneDefaultSettings, type AppSettings } from "../settings/model";
import { testCapture } from "../testing/assistance";
import { testPage } from "../testing/testPage";
import { automaticCheckLoop } from "./automaticCheck";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const USER = { id: 7, display_name: "Ada Lovelace" };
const AUTO: AppSettings = {
  ...cloneDefaultSettings(),
  mode: "hybrid",
  autoConsent: true,
  minimumConfidence: 0,
  frequencyMs: 15_000,
};
const CAPTURED = testCapture({ canApply: undefined });

function mainWindow(options: { settings?: Partial<AppSettings>; assistant?: boolean } = {}) {
  const setup = testPage({ assistant: options.assistant });
  setup.page.state.set({ settings: { ...AUTO, ...options.settings }, settingsLoaded: true, signedInUser: USER });
  const bridge = setup.bridge!;
  bridge.handle("capture_text", () => CAPTURED);
  bridge.handle("show_assistant", () => null);
  bridge.handle("plugin:event|emit_to", () => null);
  const asked = () => bridge.calls.map((c) => c.command);
  const stop = automaticCheckLoop(setup.page);
  return { ...setup, asked, stop };
}

const replaceSettings = (page: Page) => page.state.set({ settings: { ...page.state.get().settings } });

describe("automaticCheckLoop", () => {
  it("ticks one full interval after the start: capture, show the assistant, hand it the capture", async () => {
    const w = mainWindow();
    await vi.advanceTimersByTimeAsync(14_999);
    expect(w.asked()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(w.bridge!.calls.map((c) => [c.command, c.args])).toEqual([
      ["capture_text", { kind: "automatic" }],
      ["show_assistant", {}],
      [
        "plugin:event|emit_to",
        { target: { kind: "AnyLabel", label: "assistant" }, event: "quillory:auto", payload: CAPTURED },
      ],
    ]);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(w.bridge!.commands("capture_text")).toHaveLength(2);
    w.stop();
  });

  it.each<[string, Parameters<typeof mainWindow>[0], ((page: Page) => void) | null]>([
    ["with the default settings", { settings: cloneDefaultSettings() }, null],
    ["in the manual mode", { settings: { mode: "manual" } }, null],
    ["without automatic consent", { settings: { autoConsent: false } }, null],
    ["while paused", { settings: { paused: true } }, null],
    ["in the assistant window", { assistant: true }, null],
    ["while nobody is signed in", {}, (page) => page.state.set({ signedInUser: null })],
    ["before the settings have loaded", {}, (page) => page.state.set({ settingsLoaded: false })],
  ])("never ticks %s", async (_, options, change) => {
    const w = mainWindow(options);
    if (change) change(w.page);
    await vi.advanceTimersByTimeAsync(600_000);
    expect(w.asked()).toEqual([]);
    w.stop();
  });

  it("ticks but calls nothing while the minimum confidence, read at the tick, is above 0", async () => {
    const w = mainWindow({ settings: { minimumConfidence: 0.9 } });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(w.asked()).toEqual([]);
    w.stop();
  });

  it("releases a capture of an ignored phrase at once and neither shows the assistant nor hands it on", async () => {
    const w = mainWindow();
    w.page.state.set({ ignoredPhrases: ["notes.exe|very good"] });
    await vi.advanceTimersByTimeAsync(15_000);
    expect(w.bridge!.calls.map((c) => [c.command, c.args])).toEqual([
      ["capture_text", { kind: "automatic" }],
      ["clear_capture", { token: "t".repeat(43) }],
    ]);
    w.stop();
  });

  it("ends a failed tick silently and tries again on the next", async () => {
    const w = mainWindow();
    w.bridge!.handle("capture_text", () => {
      throw new Error("Review or dismiss the current suggestion first.");
    });
    await vi.advanceTimersByTimeAsync(15_000);
    expect(w.asked()).toEqual(["capture_text"]);
    expect(w.page.state.get().statusText).toBe("");
    w.bridge!.handle("capture_text", () => CAPTURED);
    w.bridge!.handle("show_assistant", () => {
      throw new Error("no window");
    });
    await vi.advanceTimersByTimeAsync(15_000);
    expect(w.asked()).toEqual(["capture_text", "capture_text", "show_assistant"]);
    w.stop();
  });

  it.each<[string, (page: Page) => void]>([
    ["the settings record is replaced, even with the same values", replaceSettings],
    [
      "an ignored phrase is added",
      (page) => page.state.set({ ignoredPhrases: [...page.state.get().ignoredPhrases, "a|b"] }),
    ],
    ["the signed-in user changes", (page) => page.state.set({ signedInUser: { ...USER } })],
  ])("restarts with a full interval when %s", async (_, change) => {
    const w = mainWindow();
    await vi.advanceTimersByTimeAsync(10_000);
    change(w.page);
    await vi.advanceTimersByTimeAsync(14_999);
    expect(w.asked()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(w.asked()).toEqual(["capture_text", "show_assistant", "plugin:event|emit_to"]);
    w.stop();
  });

  it("keeps running across other changes of the window's state", async () => {
    const w = mainWindow();
    await vi.advanceTimersByTimeAsync(10_000);
    w.page.state.set({ statusText: "Copied.", busy: true });
    await vi.advanceTimersByTimeAsync(5_000);
    expect(w.asked()).toContain("capture_text");
    w.stop();
  });

  it("keeps every tick from firing while changes come more often than the interval", async () => {
    const w = mainWindow();
    for (let i = 0; i < 10; i++) {
      await vi.advanceTimersByTimeAsync(10_000);
      replaceSettings(w.page);
    }
    expect(w.asked()).toEqual([]);
    w.stop();
  });

  it("starts when the conditions come to hold, with the new interval, and stops with the page", async () => {
    const w = mainWindow({ settings: { mode: "manual" } });
    w.page.state.set({ settings: { ...AUTO, frequencyMs: 20_000 } });
    await vi.advanceTimersByTimeAsync(19_999);
    expect(w.asked()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(w.asked()).toContain("capture_text");
    w.stop();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(w.bridge!.commands("capture_text")).toHaveLength(1);
  });
});
