import type { Page } from "../app/page";
import { logout, removeStoredToken } from "../service/routes";
import { announceLogout } from "./logoutEvent";
import { resetSession } from "./resetSession";

const settle = (work: Promise<unknown>) =>
  work.then(
    () => null,
    (failure: unknown) => ({ failure }),
  );

/**
 * Takes the token out of the store first: while the store refuses (a locked keyring), the session
 * and Sign out stay, and the store's message is shown. Once the token is gone the session ends at
 * once in every window (this one resets, the others hear "quillory:logout"), and the token is
 * revoked at the service.
 */
export async function signOut(page: Page): Promise<void> {
  page.actionController?.abort();
  page.runner.cancel();
  const token = await removeStoredToken(page.client);
  resetSession(page);
  const revoking = token ? settle(logout(page.client, token)) : null;
  const told = page.native.isDesktop ? await settle(announceLogout(page)) : null;
  const failed = (await revoking) ?? told;
  if (failed) throw failed.failure;
}
