import type { Page } from "../app/page";
import { logout } from "../service/routes";
import { resetSession } from "./resetSession";

const settle = (work: Promise<unknown>) => work.then(
  () => null,
  (failure: unknown) => ({ failure }),
);

/**
 * Revokes the token at the service, then tells every window and resets this one. The revocation
 * goes first so that this window's own reset, on its "quillory:logout", cannot discard it before
 * it is sent.
 */
export async function signOut(page: Page): Promise<void> {
  page.actionController?.abort();
  page.runner.cancel();
  const revoked = await settle(logout(page.client));
  const told = page.native.isDesktop ? await settle(page.native.emit("quillory:logout", true)) : null;
  resetSession(page);
  const failed = revoked ?? told;
  if (failed) throw failed.failure;
}
