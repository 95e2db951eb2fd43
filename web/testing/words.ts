import type { PersonalLibrary, WordEntry } from "../service/records";

/** A vocabulary entry with every list empty unless given. */
export function wordEntry(word: string, fields: Partial<WordEntry> = {}): WordEntry {
  return {
    id: word,
    slug: word,
    word,
    pos: [],
    definitions: [],
    pronunciation: "",
    senses: [],
    examples: [],
    synonyms: [],
    antonyms: [],
    collocations: [],
    genre: [],
    mood: [],
    intensity: null,
    ...fields,
  };
}

/** A library of saved words, all "New", with the given collections and memberships. */
export function libraryOf(words: string[], extra: Partial<PersonalLibrary> = {}): PersonalLibrary {
  return {
    words: words.map((w) => ({ word: wordEntry(w), status: "New" })),
    collections: [],
    memberships: [],
    ...extra,
  };
}
