import { useEffect } from "react";
import type { Page } from "./page";
import { useStore } from "./store";

/** Copies the theme setting to the root element, where the style sheet picks its palette from it. */
export function useThemeEffect(page: Page): void {
  const theme = useStore(page.state, (state) => state.settings.theme);
  useEffect(() => {
    document.documentElement.setAttribute("data-theme", theme);
  }, [theme]);
}
