// How a window changes, saves and shares its settings.
import type { Page } from "../app/page";
import { cancelSuggestion } from "../assistant/capture";
import { runAction } from "../session/runAction";
import { captureClearingKeys, parseSettings, type AppSettings } from "./model";

/** Validates the candidate and makes it the window's settings; a changed capture-clearing key ends the suggestion. */
export function applySettingsLocally(page: Page, candidate: unknown): AppSettings {
  const next = parseSettings(JSON.stringify(candidate));
  const current = page.state.get().settings;
  if (captureClearingKeys.some((key) => JSON.stringify(current[key]) !== JSON.stringify(next[key]))) {
    cancelSuggestion(page);
    page.state.set({ currentCapture: null });
    if (page.native.isDesktop) void page.native.invoke("clear_capture").catch(() => {});
  }
  page.state.set({ settings: next });
  return next;
}

/**
 * Applies the candidate here at once, then stores it natively and sends it to every window, behind
 * this window's earlier saves: the file and the other window get the changes in the order they
 * were made. A refused save keeps what was applied and sends nothing.
 */
export async function saveSettings(page: Page, candidate: unknown): Promise<void> {
  const next = applySettingsLocally(page, candidate);
  if (!page.native.isDesktop) return;
  const change = { text: JSON.stringify(next) };
  page.settingsUnheard.push(change);
  try {
    await page.settingsWrites(async () => {
      await page.native.invoke("settings_set", { settings: next });
      await page.native.emit("quillory:settings", candidate);
    });
  } catch (failure) {
    // Nothing was sent, or nothing arrived: no echo of it will come.
    page.settingsUnheard = page.settingsUnheard.filter((unheard) => unheard !== change);
    throw failure;
  }
}

/** The main window's change of one setting, as a user action. */
export function updateSetting<K extends keyof AppSettings>(page: Page, key: K, value: AppSettings[K]): Promise<void> {
  const candidate: AppSettings = { ...page.state.get().settings, [key]: value };
  if (key === "contextConsent" && value === true) candidate.aiDisclosureVersion = 1;
  return runAction(page, () => saveSettings(page, candidate));
}

/**
 * "quillory:settings", validated here; nothing is saved or sent. A window hears its own broadcasts
 * too, in the order it sent them, and knows one by its validated record, which is written in the
 * model's key order whatever order the program handed the keys on in: hearing it, the window forgets
 * it and every older one (missed, as before its subscription). Its own latest change is applied
 * again; an older one is not applied over the changes made since.
 */
export function onSettingsEvent(page: Page, payload: unknown): void {
  const text = JSON.stringify(parseSettings(JSON.stringify(payload)));
  const heard = page.settingsUnheard.findIndex((unheard) => unheard.text === text);
  if (heard >= 0) {
    page.settingsUnheard.splice(0, heard + 1);
    if (page.settingsUnheard.length > 0) return;
  }
  applySettingsLocally(page, payload);
}

/**
 * "quillory:pause" from the tray; a failure is not shown. The main window holds every change the
 * user made, so it saves and shares the pause. The assistant window pauses its own copy until that
 * arrives, and saves it only when no main window is left to do so.
 */
export function onPauseEvent(page: Page): void {
  page.runner.cancel();
  const paused = { ...page.state.get().settings, paused: true };
  const save = () => saveSettings(page, paused).catch(() => {});
  if (!page.isAssistantWindow) {
    void save();
    return;
  }
  applySettingsLocally(page, paused);
  void page.native.hasWindow("main").then((open) => {
    if (!open) void save();
  });
}
