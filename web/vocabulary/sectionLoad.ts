import { useEffect, useRef } from "react";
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
  const previousUser = useRef(user);
  useEffect(() => {
    const signedInNow = previousUser.current === null;
    previousUser.current = user;
    if (!user) return;
    // What the sign-in itself said ("Your account is connected.") is read after its first load.
    const signInStatus = signedInNow ? page.state.get().statusText : "";
    void runAction(page, async () => {
      page.state.set({ openWord: null });
      if (section === "Discover") await loadSearch(page, searchPage);
      else if (section === "Library") await loadLibrary(page);
      else if (section === "Learn") await loadLearning(page);
      if (page.state.get().statusText === "") page.state.set({ statusText: signInStatus });
    });
  }, [page, section, user, searchPage, filters]);
}
