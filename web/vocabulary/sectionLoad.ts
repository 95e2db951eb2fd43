import { useEffect } from "react";
import type { Page } from "../app/page";
import { useStore } from "../app/store";
import { runAction } from "../session/runAction";
import { loadLearning, loadLibrary, loadSearch } from "./load";

/**
 * Loads the current section's data whenever the section, the account, the search page or the
 * filters change, while someone is signed in. Each run closes the word dialog. A late reply is
 * still stored.
 */
export function useSectionLoad(page: Page): void {
  const section = useStore(page.state, (state) => state.section);
  const user = useStore(page.state, (state) => state.signedInUser);
  const searchPage = useStore(page.state, (state) => state.searchPage);
  const filters = useStore(page.state, (state) => state.activeFilters);
  useEffect(() => {
    if (!user) return;
    void runAction(page, async () => {
      page.state.set({ openWord: null });
      if (section === "Discover") await loadSearch(page, searchPage);
      else if (section === "Library") await loadLibrary(page);
      else if (section === "Learn") await loadLearning(page);
    });
  }, [page, section, user, searchPage, filters]);
}
