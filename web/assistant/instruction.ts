import type { AppSettings } from "../settings/model";

const LONGEST_INSTRUCTION = 350;

/** The instruction sent with every AI request, built from the categories and the AI preferences. */
export function buildInstruction(
  settings: Pick<AppSettings, "categories" | "register" | "genres" | "intensity" | "detail">,
): string {
  const text =
    "Preserve meaning, grammar and authorial voice. Consider " +
    settings.categories.join(", ") +
    ". Register: " +
    settings.register +
    ". Genres: " +
    settings.genres.join(", ") +
    ". Intensity preference: " +
    (settings.intensity === null ? "unchanged" : String(settings.intensity)) +
    ". " +
    settings.detail +
    " explanations. Return only useful, natural, supported alternatives. Abstain when the original fits.";
  // Cut by code units: a lone high surrogate may end the text.
  return text.slice(0, LONGEST_INSTRUCTION);
}
