import { useEffect } from "react";
import type { Page } from "../app/page";
import { useStore } from "../app/store";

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
