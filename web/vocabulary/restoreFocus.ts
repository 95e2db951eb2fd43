import { useEffect } from "react";
import type { Page } from "../app/page";
import { useStore } from "../app/store";
import type { WordEntry } from "../service/records";

/** Opens the word, remembering where the focus was so that it goes back there when the word closes. */
export function openWord(page: Page, entry: WordEntry): void {
  page.returnFocus = document.activeElement;
  page.state.set({ openWord: entry });
}

/** When the open word closes or changes, the focus goes back to where the card was chosen, if it is still there. */
export function useRestoreFocus(page: Page): void {
  const openId = useStore(page.state, (state) => state.openWord?.id ?? null);
  useEffect(() => {
    if (openId === null) return;
    return () => {
      const target = page.returnFocus;
      if (target instanceof HTMLElement && target.isConnected) target.focus();
    };
  }, [page, openId]);
}
