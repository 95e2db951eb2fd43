import { useEffect } from "react";
import { dismissCapture } from "../assistant/capture";
import { asCapture } from "../assistant/records";
import { suggestForCapture } from "../assistant/suggest";
import { subscribeInOrder, type Subscription } from "../desktop/subscriptions";
import { onLogoutEvent } from "../session/logoutEvent";
import { onPauseEvent, onSettingsEvent } from "../settings/apply";
import type { Page } from "./page";
import { useStore } from "./store";

/** The seven subscriptions of both windows, in the order they are made. */
export function windowSubscriptions(page: Page): Subscription[] {
  const { state } = page;
  return [
    {
      event: "quillory:capture",
      handler: (payload) => {
        const capture = asCapture(payload);
        if (page.isAssistantWindow && capture) void suggestForCapture(page, capture, "manual");
      },
    },
    { event: "quillory:error", handler: (payload) => state.set({ statusText: String(payload) }) },
    { event: "quillory:dismiss", handler: () => dismissCapture(page) },
    { event: "quillory:logout", handler: () => onLogoutEvent(page) },
    {
      event: "quillory:ignore",
      handler: (payload) => {
        if (typeof payload === "string") state.set({ ignoredPhrases: [...state.get().ignoredPhrases, payload] });
      },
    },
    { event: "quillory:pause", handler: () => onPauseEvent(page) },
    { event: "quillory:settings", handler: (payload) => onSettingsEvent(page, payload) },
  ];
}

/** The window's event subscriptions, made in their fixed order once the settings have loaded. */
export function useEventSubscriptions(page: Page): void {
  const settingsLoaded = useStore(page.state, (state) => state.settingsLoaded);
  useEffect(() => {
    if (!settingsLoaded || !page.native.isDesktop) return;
    return subscribeInOrder(page.native, windowSubscriptions(page));
  }, [page, settingsLoaded]);
}

/** The assistant window hears of automatic captures from the page's start, without waiting for the settings. */
export function useAutoCaptureListener(page: Page): void {
  useEffect(() => {
    if (!page.isAssistantWindow || !page.native.isDesktop) return;
    return subscribeInOrder(page.native, [
      {
        event: "quillory:auto",
        handler: (payload) => {
          const capture = asCapture(payload);
          if (capture) void suggestForCapture(page, capture, "automatic");
        },
      },
    ]);
  }, [page]);
}
