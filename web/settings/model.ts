// The user's settings record: defaults, validation, and the AI preferences shared with the account.

export interface AppSettings {
  version: number;
  mode: string;
  autoConsent: boolean;
  contextConsent: boolean;
  paused: boolean;
  allowApps: string[];
  excludeApps: string[];
  frequencyMs: number;
  delayMs: number;
  pauseWhileTyping: boolean;
  minimumConfidence: number;
  categories: string[];
  shortcut: string;
  preferredAction: string;
  floating: string;
  register: string;
  genres: string[];
  intensity: number | null;
  detail: string;
  count: number;
  background: boolean;
  autostart: boolean;
  theme: string;
  notifications: boolean;
  language: string;
  aiDisclosureVersion: number;
}

export const defaultSettings: Readonly<AppSettings> = Object.freeze({
  version: 1,
  mode: "manual",
  autoConsent: false,
  contextConsent: false,
  paused: false,
  allowApps: [],
  excludeApps: ["keepass", "1password", "bitwarden", "term", "ssh", "bank"],
  frequencyMs: 30000,
  delayMs: 1500,
  pauseWhileTyping: true,
  minimumConfidence: 0.9,
  categories: ["precision", "repetition"],
  shortcut: "CommandOrControl+Shift+M",
  preferredAction: "preview",
  floating: "corner",
  register: "natural",
  genres: [],
  intensity: null,
  detail: "brief",
  count: 3,
  background: false,
  autostart: false,
  theme: "system",
  notifications: false,
  language: "en",
  aiDisclosureVersion: 0,
});

const SETTING_KEYS = Object.keys(defaultSettings) as (keyof AppSettings)[];

export type AiPreferences = Pick<AppSettings, "register" | "genres" | "intensity" | "detail" | "count">;

/** A change of any of these ends the current suggestion and releases the held capture. */
export const captureClearingKeys: readonly (keyof AppSettings)[] = [
  "mode",
  "autoConsent",
  "contextConsent",
  "paused",
  "allowApps",
  "excludeApps",
  "minimumConfidence",
  "categories",
  "register",
  "genres",
  "intensity",
  "detail",
  "count",
];

const ENUMERATIONS = {
  mode: ["manual", "automatic", "hybrid"],
  register: ["natural", "formal", "literary", "conversational"],
  detail: ["brief", "detailed"],
  theme: ["system", "light", "dark"],
  preferredAction: ["preview", "copy"],
  floating: ["corner", "near-selection"],
} as const satisfies Partial<Record<keyof AppSettings, readonly string[]>>;

const TEXT_LIMIT = 100;
const LIST_LIMIT = 100;

export function cloneDefaultSettings(): AppSettings {
  return structuredClone(defaultSettings) as AppSettings;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

function takesValue(fallback: unknown, value: unknown): boolean {
  if (Array.isArray(fallback)) {
    return (
      Array.isArray(value) &&
      value.length <= LIST_LIMIT &&
      value.every((entry) => typeof entry === "string" && entry.length <= TEXT_LIMIT)
    );
  }
  if (typeof value !== typeof fallback) return false;
  if (typeof value === "number") return Number.isFinite(value);
  if (typeof value === "string") return value.length <= TEXT_LIMIT;
  return typeof value === "boolean";
}

/** Any stored or received text as a valid record; never fails. */
export function parseSettings(text?: unknown): AppSettings {
  let stored: unknown = null;
  try {
    if (typeof text === "string" && text !== "") stored = JSON.parse(text);
  } catch {
    return cloneDefaultSettings();
  }
  if (stored === null || typeof stored !== "object" || Array.isArray(stored)) return cloneDefaultSettings();
  const record = stored as Record<string, unknown>;
  if (record.version !== 1) return cloneDefaultSettings();

  const settings = cloneDefaultSettings() as unknown as Record<string, unknown>;
  for (const key of SETTING_KEYS) {
    if (key !== "intensity" && takesValue(defaultSettings[key], record[key])) settings[key] = record[key];
  }
  const intensity = record.intensity;
  if (typeof intensity === "number" && Number.isInteger(intensity) && intensity >= 1 && intensity <= 5) {
    settings.intensity = intensity;
  }
  for (const [key, values] of Object.entries(ENUMERATIONS)) {
    if (!(values as readonly unknown[]).includes(settings[key]))
      settings[key] = defaultSettings[key as keyof AppSettings];
  }

  const result = settings as unknown as AppSettings;
  result.language = "en";
  result.aiDisclosureVersion = result.aiDisclosureVersion === 1 ? 1 : 0;
  result.delayMs = clamp(result.delayMs, 500, 10000);
  result.frequencyMs = clamp(result.frequencyMs, 15000, 300000);
  result.count = Math.round(clamp(result.count, 1, 5));
  result.minimumConfidence = clamp(result.minimumConfidence, 0, 1);
  return result;
}

export function pickAiPreferences(settings: AppSettings): AiPreferences {
  const { register, genres, intensity, detail, count } = settings;
  return { register, genres, intensity, detail, count };
}

/** The current settings with the five AI preferences taken from the account's, validated as one record. */
export function mergeAccountPreferences(current: AppSettings, remote: unknown): AppSettings {
  if (remote === null || typeof remote !== "object" || Array.isArray(remote))
    return parseSettings(JSON.stringify(current));
  const combined = parseSettings(JSON.stringify({ ...current, ...remote }));
  return { ...current, ...pickAiPreferences(combined) };
}
