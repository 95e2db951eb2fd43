// What each input of the Settings page writes for what the user typed. The record's own limits
// (`parseSettings`) apply afterwards, when the change is saved.

/** A typed list: split at commas, pieces trimmed, empty pieces dropped. */
export function parseList(text: string): string[] {
  return text
    .split(",")
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "");
}

export function formatList(list: readonly string[]): string {
  return list.join(", ");
}

/** A number field's text; an empty field reads as 0. */
function readNumber(text: string): number {
  return text.trim() === "" ? 0 : Number(text);
}

export const numberFields = {
  /** "Check interval (seconds)" shows and takes seconds; the record keeps milliseconds. */
  frequencyMs: { show: (ms: number) => ms / 1000, write: (text: string) => Math.max(15, readNumber(text)) * 1000 },
  delayMs: { show: (ms: number) => ms, write: (text: string) => Math.max(500, readNumber(text)) },
  minimumConfidence: { show: (value: number) => value, write: (text: string) => readNumber(text) },
  count: { show: (count: number) => count, write: (text: string) => Math.min(5, Math.max(1, readNumber(text))) },
} as const;

/** Ticking appends the category at the end; clearing removes every occurrence. */
export function toggleCategory(categories: readonly string[], category: string, ticked: boolean): string[] {
  return ticked ? [...categories, category] : categories.filter((entry) => entry !== category);
}

/** The header's theme button: "dark" goes to "light", anything else to "dark". */
export function nextTheme(theme: string): string {
  return theme === "dark" ? "light" : "dark";
}
