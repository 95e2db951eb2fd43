// The vocabulary views' exchanges with the service; each stores its reply only when it arrives whole.
import type { Page } from "../app/page";
import { request } from "../service/client";
import type { LearningProfile, WordEntry } from "../service/records";
import { replies } from "../service/replies";
import { personal, search } from "../service/routes";

/** Searches the given page with the current query and filters. */
export async function loadSearch(page: Page, searchPage: number): Promise<void> {
  const { query, activeFilters } = page.state.get();
  const reply = await search(page.client, query, searchPage, activeFilters);
  page.state.set({ searchWords: reply.hits.map((hit) => hit.word), searchTotal: reply.total, searchFacets: reply.facets });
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
  const [daily, profile] = await Promise.all([
    request<{ word: WordEntry }>(page.client, "daily", { reply: replies.daily }),
    request<LearningProfile>(page.client, "profile", { reply: replies.profile }),
  ]);
  page.state.set({ dailyWord: daily.word, learningProfile: profile });
}
