// What the assistance tests start from: "very good" selected in notes.exe, and
// settings under which both kinds of capture from there go ahead.
import type { Capture } from "../assistant/records";
import { cloneDefaultSettings, type AppSettings } from "../settings/model";

export function testCapture(change: Partial<Capture> = {}): Capture {
  return {
    app: "notes.exe",
    passage: "The results were very good.",
    start: 17,
    end: 26,
    createdAt: 0,
    editable: true,
    canApply: true,
    token: "t".repeat(43),
    ...change,
  };
}

export const OPEN_SETTINGS: AppSettings = {
  ...cloneDefaultSettings(),
  mode: "hybrid",
  contextConsent: true,
  autoConsent: true,
  allowApps: ["notes.exe"],
  minimumConfidence: 0,
};
