// The records that cross the service, with their names exactly as on the wire.

export interface PkcePair {
  verifier: string;
  challenge: string;
}

export interface PairingTicket {
  approvalUrl: string;
  code: string;
  /** Seconds the pairing stays open, counted from when the code is shown. */
  expiresIn: number;
  device: unknown;
}

export interface PairingPollReply {
  token?: string;
  pending?: boolean;
  waitSeconds?: number;
}

/** Kept whole as the signed-in user. */
export interface AccountUser {
  display_name: string;
  [field: string]: unknown;
}

export type AiRequest =
  | { tool: "refine"; passage: string; start: number; end: number; instruction: string }
  | { tool: "mood"; mood: string; intensity: number | null; context: string; instruction: string }
  | { tool: "compare"; words: string[]; context: string; instruction: string };

export interface Suggestion {
  form: string;
  word: string;
  register: string;
  definition: string;
  effect: string;
  example: string;
  limitation: string;
  replacement: string;
  senseId: string | number;
}

export interface AiResult {
  id?: string | number;
  summary?: string;
  message?: string;
  suggestions: Suggestion[];
}

export const FEEDBACK_REASONS = [
  "Helpful",
  "Not relevant",
  "Wrong meaning",
  "Too dramatic",
  "Too unnatural",
  "Grammatically incorrect",
] as const;
export type FeedbackReason = (typeof FEEDBACK_REASONS)[number];

interface WordSense {
  id: string | number;
  definitions: string[];
  examples: string[];
}

export interface WordEntry {
  id: string | number;
  slug: string;
  word: string;
  pos: string[];
  definitions: string[];
  pronunciation: string;
  senses: WordSense[];
  examples: string[];
  synonyms: string[];
  antonyms: string[];
  collocations: string[];
  genre: string[];
  mood: string[];
  intensity: number | null;
}

export type FacetName = "pos" | "genre" | "mood" | "intensity";

/** Each chosen facet option as text, at most one per facet. */
export type SearchFilters = Partial<Record<FacetName, [] | [string]>>;

export interface SearchReply {
  hits: { word: WordEntry }[];
  total: number;
  facets: Partial<Record<FacetName, (string | number)[]>>;
}

export const LEARNING_STATUSES = ["New", "Learning", "Recognize", "Can Use", "Mastered"] as const;
export type LearningStatus = (typeof LEARNING_STATUSES)[number];

export interface SavedWord {
  word: WordEntry;
  status: LearningStatus;
}

interface WordCollection {
  id: string;
  name: string;
}

interface CollectionMembership {
  word_id: string | number;
  collection_id: string;
}

export interface PersonalLibrary {
  words: SavedWord[];
  collections: WordCollection[];
  memberships: CollectionMembership[];
}

export type ReviewRating = "again" | "hard" | "good" | "easy";

export type PersonalMutation =
  | { action: "word"; wordId: string | number; status: LearningStatus }
  | { action: "collection"; name: string }
  | { action: "removeWord"; wordId: string | number }
  | { action: "review"; wordId: string | number; rating: ReviewRating }
  | { action: "membership"; wordId: string | number; collectionId: string };

export interface LearningProfile {
  due: number;
  completed: number;
  recommendations?: WordEntry[];
}
