// What the user does with a suggestion or a capture. Each runs as a user action: busy meanwhile,
// a failure in the status line, the confirmation only once the command or request succeeded.
import type { Page } from "../app/page";
import { feedback } from "../service/routes";
import type { AiResult, FeedbackReason, Suggestion } from "../service/records";
import { runAction } from "../session/runAction";
import { dismissCapture } from "./capture";
import { ignoredPhraseKey } from "./records";

/** What Copy copies and the preview marks: the replacement, or the form when there is none. */
export function replacementText(suggestion: Suggestion): string {
  return suggestion.replacement || suggestion.form || "";
}

/** Apply is offered only for a suggestion that has a replacement to write. */
export function canApplySuggestion(suggestion: Suggestion): boolean {
  return typeof suggestion.replacement === "string" && suggestion.replacement !== "";
}

export function hasFeedbackId(result: AiResult): result is AiResult & { id: string | number } {
  return result.id !== undefined && result.id !== null && result.id !== "";
}

export function copySuggestion(page: Page, suggestion: Suggestion): Promise<void> {
  return runAction(page, async () => {
    await page.native.invoke("copy_text", { text: replacementText(suggestion) });
    page.state.set({ statusText: "Copied. Paste it where you want it." });
  });
}

export function applySuggestion(page: Page, suggestion: Suggestion): Promise<void> {
  return runAction(page, async () => {
    await page.native.invoke("apply_text", { replacement: suggestion.replacement ?? "", undo: false });
    page.state.set({ undoAvailable: true, statusText: "Applied. Undo is available while the target is unchanged." });
  });
}

export function undoReplacement(page: Page): Promise<void> {
  return runAction(page, async () => {
    await page.native.invoke("apply_text", { replacement: "", undo: true });
    page.state.set({ undoAvailable: false, statusText: "Original text restored." });
  });
}

export function sendFeedback(page: Page, id: string | number, index: number, reason: FeedbackReason): Promise<void> {
  return runAction(page, async () => {
    await feedback(page.client, id, index, reason);
    page.state.set({ statusText: "Feedback saved." });
  });
}

/** Remembers the shown phrase in every window, so the automatic check skips it, then dismisses it. */
export function ignorePhrase(page: Page): void {
  const { currentCapture, ignoredPhrases } = page.state.get();
  if (!currentCapture) return;
  const key = ignoredPhraseKey(currentCapture);
  page.state.set({ ignoredPhrases: [...ignoredPhrases, key] });
  if (page.native.isDesktop) void page.native.emit("quillory:ignore", key).catch(() => {});
  dismissCapture(page);
}
