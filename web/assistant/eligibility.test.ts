import { describe, expect, it } from "vitest";
import { cloneDefaultSettings, type AppSettings } from "../settings/model";
import { isAppEligible, isCaptureEligible } from "./eligibility";
import type { Capture } from "./records";

const NOW = Date.UTC(2026, 2, 2, 10, 0, 0);

/** Settings under which both kinds of capture from "notes.exe" pass. */
function open(change: Partial<AppSettings> = {}): AppSettings {
  return {
    ...cloneDefaultSettings(),
    mode: "hybrid",
    contextConsent: true,
    autoConsent: true,
    allowApps: ["notes.exe"],
    ...change,
  };
}

function capture(change: Partial<Capture> = {}): Capture {
  return {
    app: "notes.exe",
    passage: "The results were very good.",
    start: 17,
    end: 26,
    sensitive: false,
    editable: true,
    createdAt: NOW,
    canApply: true,
    ...change,
  };
}

describe("isAppEligible", () => {
  type Row = [string, string, Partial<AppSettings>, boolean, boolean];
  // name, app, settings change, manual eligible, automatic eligible
  it.each<Row>([
    ["an allowed app in hybrid", "notes.exe", {}, true, true],
    ["the automatic mode refuses manual captures", "notes.exe", { mode: "automatic" }, false, true],
    ["the manual mode refuses automatic captures", "notes.exe", { mode: "manual" }, true, false],
    [
      "WindowsTerminal.exe",
      "WindowsTerminal.exe",
      { allowApps: ["windowsterminal.exe"], excludeApps: [] },
      false,
      false,
    ],
    ["KeePassXC.exe", "KeePassXC.exe", { allowApps: ["keepassxc.exe"], excludeApps: [] }, false, false],
    ["PowerShell_ISE.exe", "PowerShell_ISE.exe", { allowApps: ["powershell_ise.exe"], excludeApps: [] }, false, false],
    ["CMD.EXE", "CMD.EXE", { allowApps: ["cmd.exe"], excludeApps: [] }, false, false],
    ["cmd and exe without the full stop", "cmdexe", { allowApps: ["cmdexe"], excludeApps: [] }, true, true],
    ["a Kelvin sign is no k", "\u212Aeepass", { allowApps: ["\u212Aeepass"], excludeApps: [] }, true, true],
    ["a long s is no s", "1paſsword", { allowApps: ["1paſsword"], excludeApps: [] }, true, true],
    ["msedge.exe even when allowed", "msedge.exe", { allowApps: ["msedge.exe"] }, true, false],
    ["Firefox in any case", "FireFox", { allowApps: ["firefox"] }, true, false],
    ["allowApps compares whole names, lower-cased", "winword.exe", { allowApps: ["WINWORD.EXE"] }, true, true],
    ["an allowApps entry that is part of the name", "winword.exe", { allowApps: ["winword"] }, true, false],
    [
      "an excludeApps entry inside the name",
      "winword.exe",
      { allowApps: ["winword.exe"], excludeApps: ["WORD"] },
      false,
      false,
    ],
    ["the default entry term", "determined.exe", { allowApps: ["determined.exe"] }, false, false],
    ["an empty excludeApps entry", "notes.exe", { excludeApps: [""] }, true, true],
    ["no category", "notes.exe", { categories: [] }, true, false],
    ["paused", "notes.exe", { paused: true }, false, false],
    ["without context consent", "notes.exe", { contextConsent: false }, false, false],
    ["without automatic consent", "notes.exe", { autoConsent: false }, true, false],
  ])("%s", (_, app, change, manual, automatic) => {
    expect([isAppEligible(app, open(change)), isAppEligible(app, open(change), true)]).toEqual([manual, automatic]);
  });

  it("lower-cases without the locale: a dotted capital I matches its own lower case", () => {
    const settings = open({ excludeApps: ["İ"] });
    expect(isAppEligible("İnotes.exe", settings)).toBe(false);
    expect(isAppEligible("inotes.exe", settings)).toBe(true);
  });
});

describe("isCaptureEligible", () => {
  const emoji = "I feel 😀 today"; // the emoji is code units 7 and 8
  const accent = "cafe\u0301 au lait"; // e + combining acute
  const letters = (n: number) => "a".repeat(n);

  it.each<[string, Partial<Capture>, boolean]>([
    ["an ordinary capture", {}, true],
    ["a sensitive capture", { sensitive: true }, false],
    ["a capture without sensitive", { sensitive: undefined }, true],
    ["a field that cannot be edited", { editable: false }, false],
    ["a capture without editable", { editable: undefined }, false],
    ["exactly 30,000 ms old", { createdAt: NOW - 30_000 }, true],
    ["30,001 ms old", { createdAt: NOW - 30_001 }, false],
    ["1 ms in the future", { createdAt: NOW + 1 }, false],
    ["without a time", { createdAt: undefined }, false],
    ["a passage of 400", { passage: letters(400), start: 0, end: 10 }, true],
    ["a passage of 401", { passage: letters(401), start: 0, end: 10 }, false],
    ["a selection of 150", { passage: letters(400), start: 250, end: 400 }, true],
    ["a selection of 151", { passage: letters(400), start: 249, end: 400 }, false],
    ["a negative start", { start: -1 }, false],
    ["an empty selection", { start: 17, end: 17 }, false],
    ["an end past the passage", { passage: "very", start: 0, end: 5 }, false],
    ["an end at the passage's length", { passage: "very", start: 0, end: 4 }, true],
    ["a whole emoji", { passage: emoji, start: 7, end: 9 }, true],
    ["half an emoji at the end", { passage: emoji, start: 7, end: 8 }, false],
    ["half an emoji at the start", { passage: emoji, start: 8, end: 14 }, false],
    ["a letter with its combining mark", { passage: accent, start: 0, end: 5 }, true],
    ["a letter without its combining mark", { passage: accent, start: 0, end: 4 }, false],
    ["a zero-width-joined family is one cluster", { passage: "👩\u200d👧!", start: 0, end: 2 }, false],
    ["a fractional offset", { start: 16.5 }, false],
    ["spaces, tabs and line breaks", { passage: "a \t\r\n\u000b\u000c b", start: 1, end: 7 }, false],
    [
      "no-break and other blanks",
      { passage: "\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\ufeff", start: 0, end: 10 },
      false,
    ],
    ["a letter with spaces around it", { passage: " a ", start: 0, end: 3 }, true],
    ["U+0085 is not blank", { passage: "\u0085", start: 0, end: 1 }, true],
    ["U+180E is not blank", { passage: "\u180e", start: 0, end: 1 }, true],
    ["a zero-width space is not blank", { passage: "\u200b", start: 0, end: 1 }, true],
    ["an app of another type", { app: 7 as unknown as string }, false],
  ])("%s", (_, change, expected) => {
    expect(isCaptureEligible(capture(change), open(), false, NOW)).toBe(expected);
  });

  it("judges the app first, with the capture's kind", () => {
    expect(isCaptureEligible(capture({ app: "chrome.exe" }), open({ allowApps: ["chrome.exe"] }), false, NOW)).toBe(
      true,
    );
    expect(isCaptureEligible(capture({ app: "chrome.exe" }), open({ allowApps: ["chrome.exe"] }), true, NOW)).toBe(
      false,
    );
  });

  it("reads the clock when no time is given", () => {
    expect(isCaptureEligible(capture({ createdAt: Date.now() - 1000 }), open())).toBe(true);
    expect(isCaptureEligible(capture({ createdAt: Date.now() - 60_000 }), open(), true)).toBe(false);
  });
});
