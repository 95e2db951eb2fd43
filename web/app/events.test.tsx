import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { App } from "../App";
import type { Capture } from "../assistant/records";
import { subscribeInOrder } from "../desktop/subscriptions";
import { OPEN_SETTINGS } from "../testing/assistance";
import { TOKEN_A } from "../testing/memoryCredentials";
import { testPage } from "../testing/testPage";
import { windowSubscriptions } from "./useEventSubscriptions";

afterEach(cleanup);

const RESULT = { id: "r1", suggestions: [] };

function capture(): Capture {
  return {
    app: "notes.exe",
    passage: "The results were very good.",
    start: 17,
    end: 26,
    editable: true,
    createdAt: Date.now(),
    canApply: true,
    token: "t".repeat(43),
  };
}

function subscribed(assistant: boolean) {
  const setup = testPage({ assistant, token: TOKEN_A });
  setup.page.state.set({ settings: OPEN_SETTINGS, settingsLoaded: true });
  const end = subscribeInOrder(setup.page.native, windowSubscriptions(setup.page));
  const ready = vi.waitFor(() => expect(setup.bridge!.subscriptions.size).toBe(7));
  return { ...setup, end, ready, state: () => setup.page.state.get() };
}

describe("the window's event handlers", () => {
  it("the assistant window suggests for a shortcut capture; the main window does nothing with it", async () => {
    for (const assistant of [true, false]) {
      const w = subscribed(assistant);
      await w.ready;
      w.net.reply(200, RESULT);
      w.bridge!.deliver("quillory:capture", capture());
      await new Promise((r) => setTimeout(r, 0));
      expect(w.net.exchanges).toHaveLength(assistant ? 1 : 0);
      expect(w.state().currentCapture !== null).toBe(assistant);
      w.end();
    }
  });

  it.each([true, false])("shows a shortcut failure in the status line (assistant window: %s)", async (assistant) => {
    const w = subscribed(assistant);
    await w.ready;
    w.bridge!.deliver("quillory:error", "Native input unavailable");
    expect(w.state().statusText).toBe("Native input unavailable");
    w.end();
  });

  it("a close request dismisses the capture and hides the assistant window", async () => {
    const w = subscribed(true);
    await w.ready;
    w.page.state.set({ currentCapture: capture(), contextText: "The results were very good." });
    w.bridge!.deliver("quillory:dismiss", true);
    expect(w.state()).toMatchObject({ currentCapture: null, contextText: "" });
    expect(w.bridge!.commands("hide_assistant")).toHaveLength(1);
    w.end();
  });

  it("adds an ignored phrase from any window to this window's list", async () => {
    const w = subscribed(false);
    await w.ready;
    w.bridge!.deliver("quillory:ignore", "notes.exe|very good");
    w.bridge!.deliver("quillory:ignore", "notes.exe|very good");
    expect(w.state().ignoredPhrases).toEqual(["notes.exe|very good", "notes.exe|very good"]);
    w.end();
  });

  it.each([
    ["pauses its own copy and leaves the save to the main window", true],
    ["saves its copy paused once no main window is left", false],
  ])("on the tray's pause the assistant ends its suggestion, releases the capture and %s", async (_, mainOpen) => {
    const w = subscribed(true);
    if (!mainOpen) w.bridge!.windows.delete("main");
    await w.ready;
    w.net.hang();
    w.bridge!.deliver("quillory:capture", capture());
    await vi.waitFor(() => expect(w.net.exchanges).toHaveLength(1));
    w.bridge!.deliver("quillory:pause", true);
    expect(w.net.exchanges[0].init.signal!.aborted).toBe(true);
    expect(w.state()).toMatchObject({ busy: false, currentCapture: null, settings: { paused: true, mode: "hybrid" } });
    expect(w.bridge!.commands("clear_capture")).toEqual([{ command: "clear_capture", args: {} }]);
    await vi.waitFor(() => expect(w.bridge!.commands("plugin:window|title")).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 0));
    expect(w.saved.map((s) => s.settings)).toEqual(mainOpen ? [] : [w.state().settings]);
    w.end();
  });

  it("applies settings sent by the other window without saving them", async () => {
    const w = subscribed(true);
    await w.ready;
    w.bridge!.deliver("quillory:settings", { ...OPEN_SETTINGS, theme: "dark" });
    expect(w.state().settings.theme).toBe("dark");
    expect(w.saved).toHaveLength(0);
    w.end();
  });
});

describe("the automatic captures of the assistant window", () => {
  it("are heard from the page's start, before the settings load, and only in the assistant window", async () => {
    for (const assistant of [true, false]) {
      const setup = testPage({ assistant });
      setup.bridge!.handle("settings_get", () => new Promise(() => {}));
      const view = render(<App page={setup.page} />);
      await act(() => new Promise((r) => setTimeout(r, 10)));
      expect(setup.bridge!.commands("plugin:event|listen").map((c) => c.args.event)).toEqual(
        assistant ? ["quillory:auto"] : [],
      );
      view.unmount();
      await new Promise((r) => setTimeout(r, 0));
      expect(setup.bridge!.subscriptions.size).toBe(0);
    }
  });

  it("go to suggestForCapture as automatic", async () => {
    const setup = testPage({ assistant: true, token: TOKEN_A });
    setup.bridge!.handle("settings_get", () => JSON.stringify({ ...OPEN_SETTINGS, minimumConfidence: 0.9 }));
    setup.net.reply(200, { user: { display_name: "Ada" } });
    render(<App page={setup.page} />);
    await act(() => new Promise((r) => setTimeout(r, 10)));
    act(() => setup.bridge!.deliver("quillory:auto", capture()));
    expect(setup.page.state.get().statusText).toBe(
      "Automatic suggestions are withheld: this server does not report calibrated confidence.",
    );
  });
});
