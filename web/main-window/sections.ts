// The main window's seven sections, in navigation order, with what the main area says about each.

export const sections = [
  { name: "Discover", sign: "◈" },
  { name: "Library", sign: "▤" },
  { name: "Learn", sign: "◷" },
  { name: "Mood & Intensity", sign: "✦" },
  { name: "Word Comparison", sign: "⇄" },
  { name: "Writing Studio", sign: "⌁" },
  { name: "Settings", sign: "⚙" },
] as const;

export type SectionName = (typeof sections)[number]["name"];

export const firstSection: SectionName = "Discover";

const DEFAULT_INTRO = "Your vocabulary, connected to the way you write.";

const headings: Partial<Record<SectionName, { heading: string; intro: string }>> = {
  Discover: {
    heading: "Find the word you mean.",
    intro: "Search by meaning, explore a mood, or discover a word worth keeping.",
  },
  "Writing Studio": {
    heading: "Keep your voice. Find your words.",
    intro: "Select a phrase for a precise, sense-aware alternative. Every edit stays yours.",
  },
  Learn: { heading: "Make good words your own.", intro: DEFAULT_INTRO },
};

/** The main area's heading and introduction; a section without its own shows its name. */
export function sectionHeading(section: SectionName): { heading: string; intro: string } {
  return headings[section] ?? { heading: section, intro: DEFAULT_INTRO };
}
