import type { Page } from "../app/page";

/** Ends the current suggestion and action; the capture stays on display. */
export function cancelSuggestion(page: Page): void {
  page.suggestSequence += 1;
  page.actionController?.abort();
  page.runner.cancel();
  page.state.set({ busy: false, aiResult: null, previewSuggestion: null, undoAvailable: false });
}

/** Ends everything and forgets the capture, here and on the native side; the assistant window also hides. */
export function dismissCapture(page: Page): void {
  cancelSuggestion(page);
  page.state.set({ currentCapture: null, contextText: "", lastSent: null });
  if (!page.native.isDesktop) return;
  void page.native.invoke("clear_capture").catch(() => {});
  if (page.isAssistantWindow) void page.native.invoke("hide_assistant").catch(() => {});
}
