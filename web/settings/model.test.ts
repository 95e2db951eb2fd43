import { describe, expect, it } from "vitest";
import {
  cloneDefaultSettings,
  defaultSettings,
  mergeAccountPreferences,
  parseSettings,
  pickAiPreferences,
  type AppSettings,
} from "./model";

const stored = (fields: Record<string, unknown>) => JSON.stringify({ version: 1, ...fields });
const withDefaults = (fields: Partial<AppSettings>) => ({ ...cloneDefaultSettings(), ...fields });

describe("defaultSettings", () => {
  it("has the 26 keys in their order", () => {
    expect(Object.keys(defaultSettings)).toEqual([
      "version",
      "mode",
      "autoConsent",
      "contextConsent",
      "paused",
      "allowApps",
      "excludeApps",
      "frequencyMs",
      "delayMs",
      "pauseWhileTyping",
      "minimumConfidence",
      "categories",
      "shortcut",
      "preferredAction",
      "floating",
      "register",
      "genres",
      "intensity",
      "detail",
      "count",
      "background",
      "autostart",
      "theme",
      "notifications",
      "language",
      "aiDisclosureVersion",
    ]);
  });

  it("hands out independent copies", () => {
    const copy = cloneDefaultSettings();
    copy.excludeApps.push("notes");
    expect(defaultSettings.excludeApps).toHaveLength(6);
    expect(cloneDefaultSettings().excludeApps).toHaveLength(6);
  });
});

describe("parseSettings", () => {
  it.each([
    ["nothing", undefined],
    ["an empty text", ""],
    ["null", "null"],
    ["a text that is not JSON", "{version: 1"],
    ["an array", "[]"],
    ["version 2", stored({ version: 2, mode: "hybrid" })],
    ['version "1"', JSON.stringify({ version: "1", mode: "hybrid" })],
    ["a value that is not a text", 42],
  ])("gives the defaults for %s", (_, text) => {
    expect(parseSettings(text)).toEqual(defaultSettings);
  });

  it.each<[string, Record<string, unknown>, Partial<AppSettings>]>([
    ["a single valid key", { mode: "hybrid" }, { mode: "hybrid" }],
    ["an enumeration in another case", { mode: "Manual" }, { mode: "manual" }],
    ["a valid placement", { floating: "near-selection" }, { floating: "near-selection" }],
    ["an unknown theme", { theme: "blue" }, { theme: "system" }],
    ["an unknown register and detail", { register: "poetic", detail: "long" }, {}],
    ["an unknown action", { preferredAction: "apply" }, {}],
    ["a count with a half", { count: 2.5 }, { count: 3 }],
    ["a count of 0", { count: 0 }, { count: 1 }],
    ["a count of 9", { count: 9 }, { count: 5 }],
    ["a count of 1.4", { count: 1.4 }, { count: 1 }],
    ["a short interval", { frequencyMs: 1000 }, { frequencyMs: 15000 }],
    ["a long interval", { frequencyMs: 1e9 }, { frequencyMs: 300000 }],
    ["an interval with a fraction", { frequencyMs: 20500.5 }, { frequencyMs: 20500.5 }],
    ["a short delay", { delayMs: 100 }, { delayMs: 500 }],
    ["a long delay", { delayMs: 20000 }, { delayMs: 10000 }],
    ["a negative confidence", { minimumConfidence: -1 }, { minimumConfidence: 0 }],
    ["a confidence above 1", { minimumConfidence: 2 }, { minimumConfidence: 1 }],
    ["intensity 3", { intensity: 3 }, { intensity: 3 }],
    ["intensity 3.5", { intensity: 3.5 }, { intensity: null }],
    ["intensity 0", { intensity: 0 }, { intensity: null }],
    ["intensity 6", { intensity: 6 }, { intensity: null }],
    ['intensity "3"', { intensity: "3" }, { intensity: null }],
    ["disclosure version 2", { aiDisclosureVersion: 2 }, { aiDisclosureVersion: 0 }],
    ["disclosure version 1", { aiDisclosureVersion: 1 }, { aiDisclosureVersion: 1 }],
    ["another language", { language: "de" }, { language: "en" }],
    ["a boolean as a text", { paused: "true" }, { paused: false }],
    ["a number as a text", { count: "4" }, { count: 3 }],
    ["null for a number", { delayMs: null }, { delayMs: 1500 }],
    ["an object for a list", { allowApps: { word: true } }, { allowApps: [] }],
    ["a list with a number", { genres: ["poetry", 3] }, { genres: [] }],
    ["101 excluded apps", { excludeApps: Array.from({ length: 101 }, (_, i) => `app${i}`) }, {}],
    ["an excluded app of 101 characters", { excludeApps: ["x".repeat(101)] }, {}],
    [
      "100 entries of 100 characters",
      { allowApps: Array(100).fill("y".repeat(100)) },
      { allowApps: Array(100).fill("y".repeat(100)) },
    ],
    ["a category outside the five", { categories: ["tone"] }, { categories: ["tone"] }],
    ["a shortcut of 100 characters", { shortcut: "k".repeat(100) }, { shortcut: "k".repeat(100) }],
    ["a shortcut of 101 characters", { shortcut: "k".repeat(101) }, {}],
    ["a text measured in code units", { shortcut: "😀".repeat(51) }, {}],
  ])("takes %s", (_, fields, expected) => {
    expect(parseSettings(stored(fields))).toEqual(withDefaults(expected));
  });

  it("gives the default for a number too large for a double", () => {
    expect(parseSettings('{"version":1,"frequencyMs":1e400}').frequencyMs).toBe(30000);
  });

  it("keeps the defaults' key order and drops foreign keys", () => {
    const parsed = parseSettings(JSON.stringify({ theme: "dark", extra: 1, version: 1, mode: "automatic" }));
    expect(Object.keys(parsed)).toEqual(Object.keys(defaultSettings));
    expect(parsed).toMatchObject({ theme: "dark", mode: "automatic" });
  });
});

describe("the account's AI preferences", () => {
  const current = withDefaults({ register: "literary", count: 2, paused: false, theme: "dark" });

  it("picks the five preferences in order", () => {
    expect(Object.keys(pickAiPreferences(current))).toEqual(["register", "genres", "intensity", "detail", "count"]);
  });

  it.each<[string, unknown, Partial<AppSettings>]>([
    [
      "valid preferences win, limits apply, other keys stay",
      { register: "formal", count: 9, paused: true, theme: "light" },
      { register: "formal", count: 5 },
    ],
    [
      "an invalid remote register gives the default, not the current one",
      { register: "poetic" },
      { register: "natural" },
    ],
    [
      "a remote version 2 gives all five defaults",
      { version: 2, register: "formal" },
      { register: "natural", count: 3 },
    ],
    ["a remote array changes nothing", ["formal"], {}],
    ["a remote null changes nothing", null, {}],
    ["a remote text changes nothing", "formal", {}],
  ])("%s", (_, remote, changed) => {
    const merged = mergeAccountPreferences(current, remote);
    expect(merged).toEqual({ ...current, ...changed });
    expect(Object.keys(merged)).toEqual(Object.keys(defaultSettings));
  });
});
