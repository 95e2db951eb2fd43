// What the assistance flow works with: the native side's capture and this window's record of
// what it last sent.

/** A captured selection as the native side hands it over; every member it carries travels whole. */
export interface Capture {
  app: string;
  passage: string;
  /** UTF-16 offsets into `passage`; `end` is exclusive. */
  start: number;
  end: number;
  sensitive?: boolean;
  editable?: boolean;
  /** Milliseconds since the Unix epoch. */
  createdAt: number;
  canApply?: boolean;
  /** The capture's identity, for releasing exactly this capture. */
  token?: string;
  [member: string]: unknown;
}

export type CaptureKind = "manual" | "automatic";

/** A selection inside a text, in UTF-16 offsets, end exclusive. */
export interface TextSelection {
  start: number;
  end: number;
}

/** What this window sent to the service most recently; held in memory only. */
export interface LastSentRecord {
  tool: string;
  passage: string;
  /** The local time of day when the request was made. */
  at: string;
}

/** A record of text sent now, stamped with the local time of day. */
export function sentNow(tool: string, passage: string): LastSentRecord {
  return { tool, passage, at: new Date().toLocaleTimeString() };
}

/** A native or page event's payload, when it can be a capture at all. */
export function asCapture(payload: unknown): Capture | null {
  return payload !== null && typeof payload === "object" && !Array.isArray(payload) ? (payload as Capture) : null;
}

/** The selected text of a capture. */
export function selectedText(capture: Capture): string {
  return typeof capture.passage === "string" ? capture.passage.slice(capture.start, capture.end) : "";
}

/** Two captures are the same capture for the runner when their keys are equal. */
export function captureKey(capture: Capture): string {
  return `${capture.app}|${capture.passage}|${capture.start}|${capture.end}`;
}

/** The key under which "Ignore this phrase" remembers a capture. */
export function ignoredPhraseKey(capture: Capture): string {
  return `${capture.app}|${selectedText(capture)}`;
}
