import type { Page } from "../app/page";
import { dismissCapture } from "../assistant/capture";
import { invalidateRequests } from "../service/client";
import { signedOutVocabulary } from "../vocabulary/state";

/** Forgets the window's account: nothing started under it is delivered any more. */
export function resetSession(page: Page): void {
  invalidateRequests(page.client);
  page.state.set({ signedInUser: null, statusText: "", ...signedOutVocabulary() });
  dismissCapture(page);
}
