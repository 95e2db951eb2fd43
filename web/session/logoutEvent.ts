// "quillory:logout": a window whose session ends tells every window, itself included.
import type { Page } from "../app/page";
import { resetSession } from "./resetSession";

/** Sends "quillory:logout" to every window; the window's own copy comes back while it is sent. */
export async function announceLogout(page: Page): Promise<void> {
  page.announcingLogout += 1;
  try {
    await page.native.emit("quillory:logout", true);
  } finally {
    page.announcingLogout -= 1;
  }
}

/**
 * A window resets on every "quillory:logout". Its own has found it reset already, and the status
 * line then holds what the caller showed since (a refused token's message), which stays.
 */
export function onLogoutEvent(page: Page): void {
  const { statusText } = page.state.get();
  resetSession(page);
  if (page.announcingLogout > 0) page.state.set({ statusText });
}
