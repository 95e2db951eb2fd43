import type { Page } from "../app/page";
import { isAbortError } from "../service/errors";
import { failureText } from "./failure";

/** Every action a user starts: busy while it runs, its failure in the status line, a cancellation silent. */
export async function runAction(page: Page, task: () => Promise<unknown>): Promise<void> {
  page.state.set({ busy: true, statusText: "" });
  try {
    await task();
  } catch (failure) {
    if (!isAbortError(failure)) page.state.set({ statusText: failureText(failure) });
  } finally {
    page.state.set({ busy: false });
  }
}
