// The vocabulary views' exchanges with the service; each stores its reply only when it arrives whole.
import type { Page } from "../app/page";
import { daily, personal, profile, search } from "../service/routes";

/** Searches the given page with the current query and filters. */
export async function loadSearch(page: Page, searchPage: number): Promise<void> {
  const { query, activeFilters } = page.state.get();
  const reply = await search(page.client, query, searchPage, activeFilters);
  page.state.set({
    searchWords: reply.hits.map((hit) => hit.word),
    searchTotal: reply.total,
    searchFacets: reply.facets,
  });
}

/** `submitSearch`: the first page of what was typed. */
export async function submitSearch(page: Page): Promise<void> {
  await loadSearch(page, 1);
  page.state.set({ searchPage: 1 });
}

export async function loadLibrary(page: Page): Promise<void> {
  page.state.set({ personalLibrary: await personal(page.client) });
}

/** The word of the day and the profile together, or neither. */
export async function loadLearning(page: Page): Promise<void> {
  const [dailyWord, learningProfile] = await Promise.all([daily(page.client), profile(page.client)]);
  page.state.set({ dailyWord, learningProfile });
}
