import { useEffect } from "react";
import type { Page } from "../app/page";
import { me } from "../service/routes";
import { parseSettings } from "../settings/model";
import { failureText } from "./failure";
import { announceLogout } from "./logoutEvent";
import { resetSession } from "./resetSession";

/**
 * A window's start: the settings, the stored shortcut (main window only), and who is signed in.
 * Returns the end of the page, after which nothing changes the window's state any more.
 */
export function startInitialLoad(page: Page): () => void {
  const { client, native, state } = page;
  let ended = false;
  const set = (patch: Parameters<typeof state.set>[0]) => {
    if (!ended) state.set(patch);
  };
  const failed = (failure: unknown) => {
    set({ settingsLoaded: true });
    if (native.isDesktop) set({ statusText: failureText(failure, "Connection required.") });
  };

  // A token the service refused is gone for every window: they all end the session.
  client.onUnauthorized = () => {
    if (ended) return;
    resetSession(page);
    if (native.isDesktop) announceLogout(page).catch(() => {});
  };
  void (async () => {
    let text: unknown = null;
    try {
      if (native.isDesktop) text = await native.invoke("settings_get");
    } catch (failure) {
      failed(failure);
      return;
    }
    const settings = parseSettings(text);
    set({ settings, settingsLoaded: true });
    if (ended) return;

    if (native.isDesktop && !page.isAssistantWindow) {
      try {
        await native.invoke("set_shortcut", { shortcut: settings.shortcut });
      } catch (failure) {
        set({ statusText: failureText(failure, "Shortcut unavailable.") });
      }
      if (ended) return;
    }

    try {
      set({ signedInUser: await me(client) });
    } catch (failure) {
      failed(failure);
    }
  })();

  return () => {
    ended = true;
    page.actionController?.abort();
    page.runner.cancel();
  };
}

/** Runs the start once per page; its end comes with the page's. */
export function useInitialLoad(page: Page): void {
  useEffect(() => startInitialLoad(page), [page]);
}
