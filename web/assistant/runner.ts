// The single-flight runner through which every request for a capture goes.
import type { AppSettings } from "../settings/model";
import { isCaptureEligible } from "./eligibility";
import { captureKey, type Capture, type CaptureKind } from "./records";

const BLOCKED_CAPTURE = "Text capture blocked by privacy or selection rules.";

export type SuggestionTask<T> = (signal: AbortSignal) => Promise<T>;

/**
 * A newer run supersedes an older one, a manual run has priority over automatic ones, and an
 * automatic run never sends the capture of the most recent run again. A superseded or cancelled
 * run ends in null, never in the abort error.
 */
export class SuggestionRunner {
  controller: AbortController | null = null;
  generation = 0;
  /** The key of the most recent run that started a request. */
  last = "";
  /** A manual run is in flight. */
  manual = false;

  async run<T>(kind: CaptureKind, capture: Capture, settings: AppSettings, task: SuggestionTask<T>): Promise<T | null> {
    if (!isCaptureEligible(capture, settings, kind === "automatic")) throw new Error(BLOCKED_CAPTURE);
    const key = captureKey(capture);
    if (kind === "automatic" && (this.manual || key === this.last)) return null;

    this.controller?.abort();
    const controller = new AbortController();
    this.controller = controller;
    const number = ++this.generation;
    this.manual = kind === "manual";
    this.last = key;
    try {
      const result = await task(controller.signal);
      return number === this.generation ? result : null;
    } catch (failure) {
      if (number !== this.generation) return null;
      this.last = "";
      throw failure;
    } finally {
      if (number === this.generation) this.manual = false;
    }
  }

  /** Aborts the running request and makes its outcome void; `last` stays. */
  cancel(): void {
    this.controller?.abort();
    this.generation += 1;
    this.manual = false;
  }
}
