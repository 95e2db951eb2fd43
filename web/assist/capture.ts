import type { Page } from "../app/page";

/** Ends the current suggestion and action; the capture stays on display. */
export function cancelSuggestion(page: Page): void {
  page.actionController?.abort();
  page.state.set({ busy: false });
}

/** Ends everything and forgets the capture, here and on the native side; the assistant window also hides. */
export function dismissCapture(page: Page): void {
  cancelSuggestion(page);
  if (!page.native.isDesktop) return;
  void page.native.invoke("clear_capture").catch(() => {});
  if (page.isAssistantWindow) void page.native.invoke("hide_assistant").catch(() => {});
}
