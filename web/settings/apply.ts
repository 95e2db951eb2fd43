// How a window changes, saves and shares its settings.
import type { Page } from "../app/page";
import { cancelSuggestion } from "../assist/capture";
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

/** Applies the candidate, then stores it natively; a refused save keeps what was applied. */
export async function saveSettings(page: Page, candidate: unknown): Promise<void> {
  const next = applySettingsLocally(page, candidate);
  if (page.native.isDesktop) await page.native.invoke("settings_set", { settings: next });
}

/** The main window's change of one setting, as a user action: saved, then sent to every window. */
export function updateSetting<K extends keyof AppSettings>(page: Page, key: K, value: AppSettings[K]): Promise<void> {
  const candidate: AppSettings = { ...page.state.get().settings, [key]: value };
  if (key === "contextConsent" && value === true) candidate.aiDisclosureVersion = 1;
  return runAction(page, async () => {
    await saveSettings(page, candidate);
    if (page.native.isDesktop) await page.native.emit("quillory:settings", candidate);
  });
}

/** "quillory:settings": the other window's change, validated here; nothing is saved or sent. */
export function onSettingsEvent(page: Page, payload: unknown): void {
  applySettingsLocally(page, payload);
}

/** "quillory:pause" from the tray: each window saves its own copy paused; a failure is not shown. */
export function onPauseEvent(page: Page): void {
  page.runner.cancel();
  saveSettings(page, { ...page.state.get().settings, paused: true }).catch(() => {});
}
