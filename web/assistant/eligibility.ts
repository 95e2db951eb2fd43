// Whether captured text may leave the machine. The page applies every rule itself, whatever the
// native side checked before it captured.
import type { AppSettings } from "../settings/model";
import type { Capture } from "./records";

// No `u` flag: without it `i` matches each letter only to the same ASCII letter in either case,
// so look-alikes such as the Kelvin sign or the long s match nothing.
const blockedAppPattern = /(?:keepass|1password|bitwarden|termius|powershell|pwsh|cmd\.exe|terminal|authy)/i;
const browserAppPattern = /chrome|msedge|firefox|safari/i;

const BLANK = /^[\t-\r \u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]*$/;

const LONGEST_PASSAGE = 400;
const LONGEST_SELECTION = 150;
const OLDEST_CAPTURE_MS = 30_000;

type AppRules = Pick<
  AppSettings,
  "mode" | "paused" | "contextConsent" | "autoConsent" | "allowApps" | "excludeApps" | "categories"
>;

export function isAppEligible(app: string, settings: AppRules, automatic = false): boolean {
  if (!automatic && settings.mode === "automatic") return false;
  if (blockedAppPattern.test(app)) return false;
  if (automatic && browserAppPattern.test(app)) return false;
  if (automatic && settings.categories.length === 0) return false;
  if (settings.paused) return false;
  if (settings.contextConsent !== true) return false;
  const name = app.toLowerCase();
  if (settings.excludeApps.some((entry) => entry !== "" && name.includes(entry.toLowerCase()))) return false;
  if (!automatic) return true;
  return (
    settings.mode !== "manual" &&
    settings.autoConsent === true &&
    settings.allowApps.some((entry) => entry.toLowerCase() === name)
  );
}

/** The offsets at which a grapheme cluster begins, and the text's length. */
function graphemeBoundaries(text: string): Set<number> {
  const boundaries = new Set<number>([text.length]);
  for (const { index } of new Intl.Segmenter(undefined, { granularity: "grapheme" }).segment(text))
    boundaries.add(index);
  return boundaries;
}

const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

export function isCaptureEligible(
  capture: Capture,
  settings: AppRules,
  automatic = false,
  now: number = Date.now(),
): boolean {
  const { app, passage, start, end, createdAt } = capture;
  // A capture of another shape is never sent; without a time it could not be judged by age.
  if (typeof app !== "string" || typeof passage !== "string") return false;
  if (!isNumber(createdAt) || !isNumber(start) || !isNumber(end)) return false;

  if (!isAppEligible(app, settings, automatic)) return false;
  if (capture.sensitive === true) return false;
  if (capture.editable !== true) return false;
  if (now - createdAt > OLDEST_CAPTURE_MS) return false;
  if (createdAt > now) return false;
  if (passage.length > LONGEST_PASSAGE) return false;
  if (start < 0) return false;
  if (end <= start) return false;
  if (end > passage.length) return false;
  if (end - start > LONGEST_SELECTION) return false;
  const boundaries = graphemeBoundaries(passage);
  if (!boundaries.has(start) || !boundaries.has(end)) return false;
  return !BLANK.test(passage.slice(start, end));
}
