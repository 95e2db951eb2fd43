import { useEffect } from "react";
import { subscribeInOrder } from "../platform/subscriptions";
import { resetSession } from "../session/resetSession";
import { onPauseEvent, onSettingsEvent } from "../settings/apply";
import type { Page } from "./page";
import { useStore } from "./store";

/** The window's event subscriptions, made in their fixed order once the settings have loaded. */
export function useEventSubscriptions(page: Page): void {
  const settingsLoaded = useStore(page.state, (state) => state.settingsLoaded);
  useEffect(() => {
    if (!settingsLoaded || !page.native.isDesktop) return;
    return subscribeInOrder(page.native, [
      { event: "quillory:logout", handler: () => resetSession(page) },
      { event: "quillory:pause", handler: () => onPauseEvent(page) },
      { event: "quillory:settings", handler: (payload) => onSettingsEvent(page, payload) },
    ]);
  }, [page, settingsLoaded]);
}
