import type { Page } from "../app/page";
import { logout } from "../service/routes";
import { announceLogout } from "./logoutEvent";
import { resetSession } from "./resetSession";

const settle = (work: Promise<unknown>) =>
  work.then(
    () => null,
    (failure: unknown) => ({ failure }),
  );

/**
 * Ends the session at once in every window (this one resets, the others hear "quillory:logout",
 * and the token is removed before anything is sent), then revokes the token at the service. No
 * window captures or sends text for the session while the revocation runs.
 */
export async function signOut(page: Page): Promise<void> {
  page.actionController?.abort();
  page.runner.cancel();
  resetSession(page);
  const revoking = settle(logout(page.client));
  const told = page.native.isDesktop ? await settle(announceLogout(page)) : null;
  const failed = (await revoking) ?? told;
  if (failed) throw failed.failure;
}
