import type { Page } from "../app/page";
import { isAbortError } from "../service/errors";
import { failureText } from "./failure";

/**
 * Every action a user starts: busy while it runs, its failure in the status line, a cancellation
 * silent. An action that `yields` to newer ones (a sign-out, whose revocation may take as long as
 * the service allows) shows its outcome only while no action started after it is still running.
 */
export async function runAction(
  page: Page,
  task: () => Promise<unknown>,
  { yields = false }: { yields?: boolean } = {},
): Promise<void> {
  const number = ++page.actionSequence;
  page.actionsRunning.add(number);
  const shown = () => !yields || ![...page.actionsRunning].some((other) => other > number);
  page.state.set({ busy: true, statusText: "" });
  try {
    await task();
  } catch (failure) {
    if (!isAbortError(failure) && shown()) page.state.set({ statusText: failureText(failure) });
  } finally {
    page.actionsRunning.delete(number);
    if (shown()) page.state.set({ busy: false });
  }
}
