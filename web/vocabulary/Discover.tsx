import type { FormEvent } from "react";
import { usePage, useWindowState } from "../app/PageContext";
import type { FacetName } from "../service/records";
import { runAction } from "../session/runAction";
import { submitSearch } from "./load";
import { SEARCH_PAGE_SIZE } from "./state";
import { WordGrid } from "./WordCard";

const FACETS: readonly { key: FacetName; empty: string }[] = [
  { key: "pos", empty: "Part of speech" },
  { key: "genre", empty: "genre" },
  { key: "mood", empty: "mood" },
  { key: "intensity", empty: "intensity" },
];

function SearchBar() {
  const page = usePage();
  const query = useWindowState((state) => state.query);
  const disabled = useWindowState((state) => state.busy || state.signedInUser === null);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void runAction(page, () => submitSearch(page));
  };
  return (
    <form className="searchbar" onSubmit={submit}>
      <span aria-hidden="true">⌕</span>
      <input
        type="text"
        aria-label="Search vocabulary"
        placeholder="A silence that feels threatening…"
        maxLength={400}
        value={query}
        onChange={(event) => page.state.set({ query: event.target.value })}
      />
      <button type="submit" className="primary" disabled={disabled}>
        Find words
      </button>
    </form>
  );
}

/** Choosing a facet value starts again at page 1; the empty choice sends the facet as an empty list. */
function FilterBar() {
  const page = usePage();
  const filters = useWindowState((state) => state.activeFilters);
  const facets = useWindowState((state) => state.searchFacets);
  const total = useWindowState((state) => state.searchTotal);
  return (
    <div className="filterbar">
      {FACETS.map(({ key, empty }) => (
        <select
          key={key}
          aria-label={key}
          value={filters[key]?.[0] ?? ""}
          onChange={(event) => {
            const value = event.target.value;
            page.state.set({
              searchPage: 1,
              activeFilters: { ...page.state.get().activeFilters, [key]: value ? [value] : [] },
            });
          }}
        >
          <option value="">{empty}</option>
          {(facets[key] ?? []).map((option) => (
            <option key={String(option)} value={String(option)}>
              {String(option)}
            </option>
          ))}
        </select>
      ))}
      <span className="count">{total} words</span>
    </div>
  );
}

function Paging() {
  const page = usePage();
  const searchPage = useWindowState((state) => state.searchPage);
  const total = useWindowState((state) => state.searchTotal);
  const busy = useWindowState((state) => state.busy);
  const turn = (by: number) => page.state.set({ searchPage: page.state.get().searchPage + by });
  return (
    <div className="actions">
      <button type="button" disabled={searchPage === 1 || busy} onClick={() => turn(-1)}>
        Previous
      </button>
      <span>Page {searchPage}</span>
      <button type="button" disabled={searchPage * SEARCH_PAGE_SIZE >= total || busy} onClick={() => turn(1)}>
        Next
      </button>
    </div>
  );
}

export function Discover() {
  const words = useWindowState((state) => state.searchWords);
  return (
    <>
      <SearchBar />
      <FilterBar />
      <WordGrid entries={words} />
      {words.length === 0 && (
        <div className="empty">
          <span className="spark">✦</span>
          <h2>There’s a word for that.</h2>
          <p>Start with a meaning, a feeling, or a word you already know.</p>
        </div>
      )}
      <Paging />
    </>
  );
}
