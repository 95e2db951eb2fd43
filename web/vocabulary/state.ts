// The vocabulary views' part of the main window's state.
import type { LearningProfile, PersonalLibrary, SearchFilters, SearchReply, WordEntry } from "../service/records";

export interface VocabularyState {
  /** The Discover search text, typed or submitted. */
  query: string;
  searchWords: WordEntry[];
  searchTotal: number;
  /** From 1; it outlives a sign-out, like the filters. */
  searchPage: number;
  activeFilters: SearchFilters;
  searchFacets: SearchReply["facets"];
  /** The word the dialog shows; null while it is closed. */
  openWord: WordEntry | null;
  /** The last library loaded; Library, Learn and the dialog share it. */
  personalLibrary: PersonalLibrary | null;
  /** A collection id, or empty for all saved words. */
  collectionFilter: string;
  newCollectionName: string;
  dailyWord: WordEntry | null;
  learningProfile: LearningProfile | null;
  practiceSentence: string;
}

export const SEARCH_PAGE_SIZE = 24;

export function initialVocabularyState(): VocabularyState {
  return {
    query: "",
    searchWords: [],
    searchTotal: 0,
    searchPage: 1,
    activeFilters: {},
    searchFacets: {},
    openWord: null,
    personalLibrary: null,
    collectionFilter: "",
    newCollectionName: "",
    dailyWord: null,
    learningProfile: null,
    practiceSentence: "",
  };
}

/** What a sign-out forgets: everything of the account, but not the page number and the filters. */
export function signedOutVocabulary(): Partial<VocabularyState> {
  const { searchPage: _page, activeFilters: _filters, ...account } = initialVocabularyState();
  return account;
}
