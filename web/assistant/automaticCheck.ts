// The main window's timer of automatic checks: it asks the native side for a capture and hands
// it to the assistant window, which judges it and asks the service.
import { useEffect } from "react";
import type { Page, WindowState } from "../app/page";
import { ignoredPhraseKey } from "./records";

function shouldRun(page: Page, state: WindowState): boolean {
  const { settings } = state;
  return (
    page.native.isDesktop &&
    !page.isAssistantWindow &&
    state.settingsLoaded &&
    state.signedInUser !== null &&
    settings.mode !== "manual" &&
    settings.autoConsent === true &&
    !settings.paused
  );
}

/** One tick; every failure ends it silently. */
async function automaticTick(page: Page): Promise<void> {
  const { native, state } = page;
  if (state.get().settings.minimumConfidence > 0) return;
  try {
    const capture = await native.invoke("capture_text", { kind: "automatic" });
    if (state.get().ignoredPhrases.includes(ignoredPhraseKey(capture))) {
      await native.invoke("clear_capture", { token: capture.token ?? null });
      return;
    }
    await native.invoke("show_assistant");
    await native.emitTo("assistant", "quillory:auto", capture);
  } catch {
    // Background work: nothing is shown, and the next tick tries again.
  }
}

/**
 * Starts the timer afresh, with a full interval, whenever the settings record is replaced, the
 * ignored phrases change, or the sign-in or settings load changes; while its conditions hold.
 * Returns the end of the loop.
 */
export function automaticCheckLoop(page: Page): () => void {
  let timer: ReturnType<typeof setInterval> | undefined;
  let seen: WindowState | null = null;
  const restart = () => {
    const state = page.state.get();
    if (
      seen &&
      seen.settings === state.settings &&
      seen.ignoredPhrases === state.ignoredPhrases &&
      seen.signedInUser === state.signedInUser &&
      seen.settingsLoaded === state.settingsLoaded
    ) {
      return;
    }
    seen = state;
    clearInterval(timer);
    timer = shouldRun(page, state)
      ? setInterval(() => void automaticTick(page), state.settings.frequencyMs)
      : undefined;
  };
  const unsubscribe = page.state.subscribe(restart);
  restart();
  return () => {
    unsubscribe();
    clearInterval(timer);
  };
}

export function useAutomaticCheck(page: Page): void {
  useEffect(() => automaticCheckLoop(page), [page]);
}
