import { describe, expect, it } from "vitest";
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
    expect(applySettingsLocally(page, changed({ count: Infinity, mode: "Hybrid" }))).toMatchObject({ count: 3, mode: "manual" });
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
    expect(emits).toEqual([{ command: "plugin:event|emit", args: { event: "quillory:settings", payload: changed({ count: 9 }) } }]);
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

  it("saves this window's own copy paused, and hides a failure", async () => {
    const { page, bridge, saved } = testPage();
    page.state.set({ settings: changed({ theme: "dark" }) });
    onPauseEvent(page);
    await Promise.resolve();
    expect(saved).toEqual([{ settings: changed({ theme: "dark", paused: true }) }]);
    expect(bridge!.commands("plugin:event|emit")).toEqual([]);

    bridge!.handle("settings_set", () => {
      throw new Error("Invalid settings");
    });
    onPauseEvent(page);
    await new Promise((r) => setTimeout(r, 0));
    expect(page.state.get().statusText).toBe("");
  });
});
