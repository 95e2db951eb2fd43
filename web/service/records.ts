// The records that cross the service, with their names exactly as on the wire. Those the service
// sends are read from the shapes their replies are checked against.
import type { Infer } from "./shape";
import type { replies, suggestion, wordEntry } from "./replies";

export interface PkcePair {
  verifier: string;
  challenge: string;
}

export type PairingTicket = Infer<typeof replies.pairingTicket>;

export interface PairingPollReply {
  token?: string;
  pending?: boolean;
  waitSeconds?: number;
}

/** Kept whole as the signed-in user; its presence means signed in. */
export type AccountUser = Infer<typeof replies.me>["user"] & { [field: string]: unknown };

export type AiRequest =
  | { tool: "refine"; passage: string; start: number; end: number; instruction: string }
  | { tool: "mood"; mood: string; intensity: number | null; context: string; instruction: string }
  | { tool: "compare"; words: string[]; context: string; instruction: string };

export type Suggestion = Infer<typeof suggestion>;
export type AiResult = Infer<typeof replies.aiResult>;

export const FEEDBACK_REASONS = [
  "Helpful",
  "Not relevant",
  "Wrong meaning",
  "Too dramatic",
  "Too unnatural",
  "Grammatically incorrect",
] as const;
export type FeedbackReason = (typeof FEEDBACK_REASONS)[number];

export type WordEntry = Infer<typeof wordEntry>;

export type FacetName = "pos" | "genre" | "mood" | "intensity";

/** Each chosen facet option as text, at most one per facet. */
export type SearchFilters = Partial<Record<FacetName, [] | [string]>>;

export type SearchReply = Infer<typeof replies.search>;

export const LEARNING_STATUSES = ["New", "Learning", "Recognize", "Can Use", "Mastered"] as const;
export type LearningStatus = (typeof LEARNING_STATUSES)[number];

export type PersonalLibrary = Infer<typeof replies.personal>;
export type SavedWord = PersonalLibrary["words"][number];

export type ReviewRating = "again" | "hard" | "good" | "easy";

export type PersonalMutation =
  | { action: "word"; wordId: string | number; status: LearningStatus }
  | { action: "collection"; name: string }
  | { action: "removeWord"; wordId: string | number }
  | { action: "review"; wordId: string | number; rating: ReviewRating }
  | { action: "membership"; wordId: string | number; collectionId: string };

export type LearningProfile = Infer<typeof replies.profile>;
