import { describe, expect, it, vi } from "vitest";
import { windowSubscriptions } from "../app/useEventSubscriptions";
import { subscribeInOrder } from "../desktop/subscriptions";
import { testPage } from "../testing/testPage";
import { applySettingsLocally, onPauseEvent, onSettingsEvent, saveSettings, updateSetting } from "./apply";
import { cloneDefaultSettings, type AppSettings } from "./model";

const changed = (fields: Partial<AppSettings>) => ({ ...cloneDefaultSettings(), ...fields });

describe("applySettingsLocally", () => {
  it.each<[string, Partial<AppSettings>, boolean]>([
    ["theme", { theme: "dark" }, false],
    ["shortcut", { shortcut: "Alt+Q" }, false],
    ["frequencyMs", { frequencyMs: 60000 }, false],
    ["notifications", { notifications: true }, false],
    ["count", { count: 4 }, true],
    ["register", { register: "formal" }, true],
    ["paused", { paused: true }, true],
    ["the order of the categories", { categories: ["repetition", "precision"] }, true],
    ["nothing", {}, false],
  ])("a change of %s ends the suggestion and releases the capture: %s", (_, fields, ends) => {
    const { page, bridge } = testPage();
    const action = new AbortController();
    page.actionController = action;
    page.state.set({ busy: true });
    const before = page.state.get().settings;

    const applied = applySettingsLocally(page, changed(fields));

    expect(page.state.get().settings).toBe(applied);
    expect(applied).not.toBe(before);
    expect(bridge!.commands("clear_capture")).toEqual(ends ? [{ command: "clear_capture", args: {} }] : []);
    expect(action.signal.aborted).toBe(ends);
    expect(page.state.get().busy).toBe(!ends);
  });

  it("validates what it is given; a value JSON cannot carry falls back to its default", () => {
    const { page } = testPage();
    expect(applySettingsLocally(page, changed({ count: Infinity, mode: "Hybrid" }))).toMatchObject({
      count: 3,
      mode: "manual",
    });
  });
});

describe("saveSettings", () => {
  it("stores the validated record natively", async () => {
    const { page, saved } = testPage();
    await saveSettings(page, { ...changed({ theme: "dark" }), stray: true });
    expect(saved).toEqual([{ settings: changed({ theme: "dark" }) }]);
  });

  it("keeps the applied record when the native side refuses it", async () => {
    const { page, bridge } = testPage();
    bridge!.handle("settings_set", () => {
      throw new Error("Invalid settings");
    });
    await expect(saveSettings(page, changed({ theme: "dark" }))).rejects.toBe("Invalid settings");
    expect(page.state.get().settings.theme).toBe("dark");
  });

  it("saves nothing outside the program", async () => {
    const { page } = testPage({ desktop: false });
    await saveSettings(page, changed({ theme: "light" }));
    expect(page.state.get().settings.theme).toBe("light");
  });
});

describe("updateSetting", () => {
  it("saves, then sends the unvalidated candidate to every window", async () => {
    const { page, bridge, saved } = testPage();
    await updateSetting(page, "count", 9);
    expect(saved[0].settings).toMatchObject({ count: 5 });
    const emits = bridge!.commands("plugin:event|emit");
    expect(emits).toEqual([
      { command: "plugin:event|emit", args: { event: "quillory:settings", payload: changed({ count: 9 }) } },
    ]);
    expect(bridge!.calls.map((c) => c.command).slice(-2)).toEqual(["settings_set", "plugin:event|emit"]);
  });

  it("records the disclosure when context consent is given, and keeps it when consent is withdrawn", async () => {
    const { page } = testPage();
    await updateSetting(page, "contextConsent", true);
    expect(page.state.get().settings).toMatchObject({ contextConsent: true, aiDisclosureVersion: 1 });
    await updateSetting(page, "contextConsent", false);
    expect(page.state.get().settings).toMatchObject({ contextConsent: false, aiDisclosureVersion: 1 });
  });

  it("shows a refused save and sends nothing", async () => {
    const { page, bridge } = testPage();
    bridge!.handle("settings_set", () => {
      throw new Error("Invalid settings");
    });
    await updateSetting(page, "shortcut", "x".repeat(90));
    expect(page.state.get()).toMatchObject({ statusText: "Invalid settings", busy: false });
    expect(bridge!.commands("plugin:event|emit")).toEqual([]);
  });
});

describe("the settings and pause events", () => {
  it("applies a received record without saving or sending it", () => {
    const { page, bridge, saved } = testPage();
    onSettingsEvent(page, changed({ theme: "dark", count: 0 }));
    expect(page.state.get().settings).toMatchObject({ theme: "dark", count: 1 });
    expect(saved).toEqual([]);
    expect(bridge!.commands("plugin:event|emit")).toEqual([]);
  });

  it.each<[string, { assistant: boolean; mainWindow: boolean }, boolean]>([
    ["the main window saves its copy paused and shares it", { assistant: false, mainWindow: true }, true],
    [
      "the assistant window pauses its copy and leaves the save to the main window",
      { assistant: true, mainWindow: true },
      false,
    ],
    [
      "the assistant window saves its copy paused once no main window is left",
      { assistant: true, mainWindow: false },
      true,
    ],
  ])("on the tray's pause %s; a failure is hidden", async (_, { assistant, mainWindow }, saves) => {
    const { page, bridge, saved } = testPage({ assistant });
    if (!mainWindow) bridge!.windows.delete("main");
    page.state.set({ settings: changed({ theme: "dark" }) });
    onPauseEvent(page);
    await new Promise((r) => setTimeout(r, 0));
    const pausedCopy = changed({ theme: "dark", paused: true });
    expect(page.state.get().settings).toEqual(pausedCopy);
    expect(saved).toEqual(saves ? [{ settings: pausedCopy }] : []);
    expect(bridge!.commands("plugin:event|emit").map((c) => c.args.payload)).toEqual(saves ? [pausedCopy] : []);

    bridge!.handle("settings_set", () => {
      throw new Error("Invalid settings");
    });
    onPauseEvent(page);
    await new Promise((r) => setTimeout(r, 0));
    expect(page.state.get().statusText).toBe("");
  });
});

describe("two quick changes whose first save answers late", () => {
  /** The main window, subscribed to its own events, with every settings_set held until released. */
  async function mainWindowHoldingSaves() {
    const { page, bridge } = testPage({ token: null });
    const held: { settings: AppSettings; release: () => void }[] = [];
    bridge!.handle(
      "settings_set",
      (args) => new Promise<void>((release) => held.push({ settings: args.settings as AppSettings, release })),
    );
    page.state.set({ settingsLoaded: true });
    const end = subscribeInOrder(page.native, windowSubscriptions(page));
    await vi.waitFor(() => expect(bridge!.subscriptions.size).toBe(7));
    const broadcasts = () => bridge!.commands("plugin:event|emit").map((c) => (c.args.payload as AppSettings).theme);
    return { page, held, end, broadcasts, theme: () => page.state.get().settings.theme };
  }

  it("keeps the newer value through the older one's echo, and saves and sends both in order", async () => {
    const w = await mainWindowHoldingSaves();
    const first = updateSetting(w.page, "theme", "dark");
    const second = updateSetting(w.page, "theme", "light");
    expect(w.theme()).toBe("light");
    await vi.waitFor(() => expect(w.held).toHaveLength(1));

    w.held[0].release();
    await first;
    expect(w.broadcasts()).toEqual(["dark"]);
    expect(w.theme()).toBe("light");

    await vi.waitFor(() => expect(w.held).toHaveLength(2));
    expect(w.held.map((h) => h.settings.theme)).toEqual(["dark", "light"]);
    w.held[1].release();
    await second;
    expect(w.broadcasts()).toEqual(["dark", "light"]);
    expect(w.theme()).toBe("light");
    w.end();
  });

  it("still applies an echo when no change came after it, and another window's change", async () => {
    const w = await mainWindowHoldingSaves();
    const done = updateSetting(w.page, "theme", "dark");
    await vi.waitFor(() => expect(w.held).toHaveLength(1));
    const before = w.page.state.get().settings;
    w.held[0].release();
    await done;
    // Its own echo replaces the record once more (which restarts the automatic check's timer).
    expect(w.page.state.get().settings).not.toBe(before);
    expect(w.theme()).toBe("dark");

    w.page.native.emit("quillory:settings", changed({ theme: "light" }));
    await vi.waitFor(() => expect(w.theme()).toBe("light"));
    w.end();
  });
});

describe("an echo the window missed", () => {
  it("leaves its later changes applied again on their echo, and another window's change applied", async () => {
    const { page, bridge } = testPage();
    // Saved before the subscriptions are confirmed: its echo never arrives.
    await saveSettings(page, changed({ theme: "dark" }));
    page.state.set({ settingsLoaded: true });
    const end = subscribeInOrder(page.native, windowSubscriptions(page));
    await vi.waitFor(() => expect(bridge!.subscriptions.size).toBe(7));

    for (const theme of ["light", "dark"] as const) {
      let records = 0;
      let last = page.state.get().settings;
      const stop = page.state.subscribe(() => {
        if (page.state.get().settings !== last) records += 1;
        last = page.state.get().settings;
      });
      await saveSettings(page, changed({ theme }));
      stop();
      // Applied, then applied once more on its echo (which restarts the automatic check's timer).
      expect(records).toBe(2);
      expect(page.state.get().settings.theme).toBe(theme);
    }
    expect(page.settingsUnheard).toEqual([]);

    bridge!.deliver("quillory:settings", changed({ theme: "system", count: 4 }));
    expect(page.state.get().settings).toMatchObject({ theme: "system", count: 4 });
    end();
  });
});
