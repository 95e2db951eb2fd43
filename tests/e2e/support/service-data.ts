// The stand-in service's canned records: a small vocabulary, one account with its library and
// learning profile, and AI results for the three tools.
import type {
  AccountUser,
  AiResult,
  LearningProfile,
  PersonalLibrary,
  Suggestion,
  WordEntry,
} from "../../../web/service/records";
import type { AiPreferences } from "../../../web/settings/model";

type Row = [
  word: string,
  pos: string[],
  pronunciation: string,
  definitions: string[],
  examples: string[],
  synonyms: string[],
  antonyms: string[],
  collocations: string[],
  genre: string[],
  mood: string[],
  intensity: number | null,
];

const rows: Row[] = [
  [
    "serene",
    ["adjective"],
    "/səˈriːn/",
    ["Calm, peaceful and untroubled.", "Of the sky: clear and fine."],
    ["Her face was serene despite the noise."],
    ["calm", "tranquil", "placid"],
    ["agitated", "troubled"],
    ["serene smile", "serene expression"],
    ["literary", "poetry"],
    ["calm"],
    2,
  ],
  [
    "tranquil",
    ["adjective"],
    "/ˈtræŋkwɪl/",
    ["Free from disturbance; quiet."],
    ["A tranquil lake lay below the hills."],
    ["peaceful", "serene", "still"],
    ["turbulent"],
    ["tranquil setting", "tranquil waters"],
    ["literary", "travel"],
    ["calm"],
    1,
  ],
  [
    "placid",
    ["adjective"],
    "/ˈplæsɪd/",
    ["Not easily upset or excited."],
    ["The placid horse ignored the crowd."],
    ["even-tempered", "calm"],
    ["excitable"],
    ["placid temperament"],
    ["general"],
    ["calm"],
    1,
  ],
  [
    "luminous",
    ["adjective"],
    "/ˈluːmɪnəs/",
    ["Giving off light; bright or shining.", "Very intelligent or clear in expression."],
    ["The moon was luminous over the bay.", "A luminous account of the war years."],
    ["radiant", "glowing", "lucid"],
    ["dim"],
    ["luminous glow", "luminous prose"],
    ["literary", "poetry"],
    ["joyful", "calm"],
    3,
  ],
  [
    "incandescent",
    ["adjective"],
    "/ˌɪnkænˈdɛsnt/",
    ["Emitting light as a result of being heated.", "Full of strong emotion; passionate."],
    ["She was incandescent with rage."],
    ["glowing", "furious", "brilliant"],
    ["dull"],
    ["incandescent rage", "incandescent light"],
    ["literary", "journalism"],
    ["angry", "joyful"],
    5,
  ],
  [
    "furious",
    ["adjective"],
    "/ˈfjʊəriəs/",
    ["Extremely angry.", "Full of energy or intensity."],
    ["He was furious about the delay.", "A furious pace."],
    ["livid", "irate", "enraged"],
    ["calm", "pleased"],
    ["furious debate", "furious pace"],
    ["general", "journalism"],
    ["angry"],
    5,
  ],
  [
    "irate",
    ["adjective"],
    "/aɪˈreɪt/",
    ["Feeling or showing great anger."],
    ["Irate customers filled the lobby."],
    ["angry", "furious", "incensed"],
    ["content"],
    ["irate caller", "irate letter"],
    ["journalism", "business"],
    ["angry"],
    4,
  ],
  [
    "indignant",
    ["adjective"],
    "/ɪnˈdɪɡnənt/",
    ["Angered by something felt to be unjust."],
    ["She was indignant at the suggestion."],
    ["resentful", "offended"],
    ["gratified"],
    ["indignant reply", "indignant tone"],
    ["literary", "general"],
    ["angry"],
    3,
  ],
  [
    "melancholy",
    ["noun", "adjective"],
    "/ˈmɛlənkəli/",
    ["A deep, long-lasting sadness.", "Sad and thoughtful."],
    ["A melancholy tune drifted from the window."],
    ["sorrow", "gloom", "wistful"],
    ["cheerful"],
    ["deep melancholy", "melancholy air"],
    ["literary", "poetry"],
    ["sad"],
    3,
  ],
  [
    "wistful",
    ["adjective"],
    "/ˈwɪstfʊl/",
    ["Having a gentle longing, often for the past."],
    ["He gave a wistful look at the old house."],
    ["nostalgic", "longing", "pensive"],
    ["content"],
    ["wistful smile", "wistful glance"],
    ["literary", "poetry"],
    ["sad", "calm"],
    2,
  ],
  [
    "forlorn",
    ["adjective"],
    "/fəˈlɔːn/",
    ["Pitifully sad and abandoned or lonely."],
    ["A forlorn figure waited at the bus stop."],
    ["desolate", "lonely", "wretched"],
    ["hopeful"],
    ["forlorn hope", "forlorn figure"],
    ["literary"],
    ["sad"],
    4,
  ],
  [
    "elated",
    ["adjective"],
    "/ɪˈleɪtɪd/",
    ["Ecstatically happy."],
    ["They were elated by the news."],
    ["overjoyed", "thrilled", "jubilant"],
    ["dejected"],
    ["elated fans", "feel elated"],
    ["general", "journalism"],
    ["joyful"],
    4,
  ],
  [
    "jubilant",
    ["adjective"],
    "/ˈdʒuːbɪlənt/",
    ["Feeling or expressing great happiness and triumph."],
    ["Jubilant crowds filled the square."],
    ["triumphant", "exultant", "elated"],
    ["despondent"],
    ["jubilant crowd", "jubilant mood"],
    ["journalism"],
    ["joyful"],
    5,
  ],
  [
    "content",
    ["adjective"],
    "/kənˈtɛnt/",
    ["In a state of quiet happiness and satisfaction."],
    ["She seemed content with her lot."],
    ["satisfied", "pleased", "at ease"],
    ["discontented"],
    ["perfectly content", "content to wait"],
    ["general"],
    ["calm", "joyful"],
    1,
  ],
  [
    "meticulous",
    ["adjective"],
    "/məˈtɪkjʊləs/",
    ["Showing great attention to detail; very careful and precise."],
    ["A meticulous record of every payment."],
    ["careful", "painstaking", "scrupulous"],
    ["careless"],
    ["meticulous attention", "meticulous planning"],
    ["academic", "business"],
    ["focused"],
    3,
  ],
  [
    "scrupulous",
    ["adjective"],
    "/ˈskruːpjʊləs/",
    ["Diligent, thorough and extremely attentive to details.", "Very concerned to avoid doing wrong."],
    ["Scrupulous attention to the facts."],
    ["meticulous", "principled", "honest"],
    ["unscrupulous"],
    ["scrupulous care", "scrupulous honesty"],
    ["academic", "legal"],
    ["focused"],
    3,
  ],
  [
    "candid",
    ["adjective"],
    "/ˈkændɪd/",
    ["Truthful and straightforward; frank."],
    ["A candid account of his failures."],
    ["frank", "open", "honest"],
    ["guarded", "evasive"],
    ["candid conversation", "candid photograph"],
    ["journalism", "general"],
    ["confident"],
    2,
  ],
  [
    "terse",
    ["adjective"],
    "/tɜːs/",
    ["Sparing in the use of words; abrupt."],
    ["A terse statement from the ministry."],
    ["curt", "brief", "clipped"],
    ["verbose"],
    ["terse reply", "terse statement"],
    ["journalism", "business"],
    ["tense"],
    3,
  ],
  [
    "laconic",
    ["adjective"],
    "/ləˈkɒnɪk/",
    ["Using very few words."],
    ["His laconic reply ended the meeting."],
    ["terse", "concise", "brief"],
    ["garrulous"],
    ["laconic humour", "laconic style"],
    ["literary"],
    ["calm"],
    2,
  ],
  [
    "verbose",
    ["adjective"],
    "/vɜːˈbəʊs/",
    ["Using or expressed in more words than are needed."],
    ["A verbose report that few finished."],
    ["wordy", "long-winded", "prolix"],
    ["terse", "concise"],
    ["verbose style", "verbose explanation"],
    ["academic", "business"],
    ["tense"],
    2,
  ],
  [
    "ephemeral",
    ["adjective"],
    "/ɪˈfɛm(ə)rəl/",
    ["Lasting for a very short time."],
    ["Fame in the digital age is ephemeral."],
    ["fleeting", "transient", "short-lived"],
    ["enduring", "permanent"],
    ["ephemeral beauty", "ephemeral nature"],
    ["literary", "academic"],
    ["sad", "calm"],
    2,
  ],
  [
    "fleeting",
    ["adjective"],
    "/ˈfliːtɪŋ/",
    ["Lasting for a very short time."],
    ["A fleeting glimpse of the coast."],
    ["brief", "momentary", "ephemeral"],
    ["lasting"],
    ["fleeting glimpse", "fleeting moment"],
    ["literary", "general"],
    ["calm"],
    1,
  ],
  [
    "resilient",
    ["adjective"],
    "/rɪˈzɪlɪənt/",
    ["Able to recover quickly from difficulties."],
    ["A resilient community rebuilt within a year."],
    ["tough", "hardy", "buoyant"],
    ["fragile"],
    ["resilient economy", "remarkably resilient"],
    ["business", "journalism"],
    ["confident"],
    3,
  ],
  [
    "tenacious",
    ["adjective"],
    "/təˈneɪʃəs/",
    ["Keeping a firm hold; persistent in maintaining something."],
    ["A tenacious defender of the poor."],
    ["persistent", "determined", "dogged"],
    ["irresolute"],
    ["tenacious grip", "tenacious spirit"],
    ["journalism", "sports"],
    ["confident", "focused"],
    4,
  ],
  [
    "half-light",
    ["noun"],
    "/ˈhɑːf laɪt/",
    ["Dim light, as at dusk or dawn."],
    ["Shapes moved in the half-light of the barn."],
    ["dusk", "twilight", "gloaming"],
    ["daylight"],
    ["in the half-light", "grey half-light"],
    ["literary", "poetry"],
    ["calm", "sad"],
    1,
  ],
  [
    "murmur",
    ["noun", "verb"],
    "/ˈmɜːmə/",
    ["A soft, indistinct sound made by a person or group.", "To say something in a low, soft voice."],
    ["A murmur of approval ran through the room.", "She murmured her thanks."],
    ["whisper", "mutter", "hum"],
    ["shout"],
    ["murmur of voices", "murmur of approval"],
    ["literary", "general"],
    ["calm"],
    1,
  ],
  [
    "bristle",
    ["verb", "noun"],
    "/ˈbrɪs(ə)l/",
    ["To react angrily or defensively.", "A short, stiff hair."],
    ["He bristled at the criticism."],
    ["bridle", "take offence"],
    ["welcome"],
    ["bristle at", "bristle with"],
    ["literary", "journalism"],
    ["angry", "tense"],
    3,
  ],
  [
    "ponder",
    ["verb"],
    "/ˈpɒndə/",
    ["To think about something carefully before deciding."],
    ["She pondered the offer for a week."],
    ["consider", "contemplate", "mull over"],
    ["ignore"],
    ["ponder the question", "pause to ponder"],
    ["general", "academic"],
    ["calm", "focused"],
    2,
  ],
];

export const words: WordEntry[] = rows.map(
  (
    [word, pos, pronunciation, definitions, examples, synonyms, antonyms, collocations, genre, mood, intensity],
    index,
  ) => ({
    id: 1001 + index,
    slug: word,
    word,
    pos,
    definitions,
    pronunciation,
    senses: definitions.map((definition, sense) => ({
      id: `${word}-${sense + 1}`,
      definitions: [definition],
      examples: examples[sense] ? [examples[sense]] : [],
    })),
    examples,
    synonyms,
    antonyms,
    collocations,
    genre,
    mood,
    intensity,
  }),
);

export function wordBySlug(slug: string): WordEntry | undefined {
  return words.find((entry) => entry.slug === slug);
}

export const user: AccountUser = { id: 4172, display_name: "Ada Lovelace", email: "ada@example.com", plan: "Writer" };

export function library(): PersonalLibrary {
  const saved = (slug: string, status: PersonalLibrary["words"][number]["status"]) => ({
    word: wordBySlug(slug)!,
    status,
  });
  return {
    words: [
      saved("serene", "Learning"),
      saved("meticulous", "Can Use"),
      saved("wistful", "New"),
      saved("laconic", "Mastered"),
    ],
    collections: [
      { id: "c-essays", name: "Essay drafts" },
      { id: "c-poetry", name: "Poetry" },
    ],
    memberships: [
      { word_id: wordBySlug("serene")!.id, collection_id: "c-poetry" },
      { word_id: wordBySlug("wistful")!.id, collection_id: "c-poetry" },
      { word_id: wordBySlug("meticulous")!.id, collection_id: "c-essays" },
    ],
  };
}

export const profile = (): LearningProfile => ({
  due: 3,
  completed: 5,
  recommendations: ["luminous", "tenacious", "candid"].map((slug) => wordBySlug(slug)!),
});

export const dailySlug = "ephemeral";

export const accountPreferences: AiPreferences = {
  register: "literary",
  genres: ["poetry"],
  intensity: 2,
  detail: "detailed",
  count: 4,
};

export const practiceFeedback = {
  verdict: "natural",
  score: 0.86,
  notes: ["The word fits the sentence's register.", "Consider a more concrete subject for the example."],
};

function suggestion(form: string, fields: Partial<Suggestion> & Pick<Suggestion, "definition" | "effect">): Suggestion {
  return {
    form,
    word: form,
    register: "neutral",
    example: "",
    limitation: "",
    replacement: form,
    senseId: `${form}-1`,
    ...fields,
  };
}

/** Refinements for a few selections; anything else finds no supported improvement. */
const refinements: Record<string, Suggestion[]> = {
  "very good": [
    suggestion("excellent", {
      definition: "Extremely good; outstanding.",
      effect: "Stronger and more precise than 'very good'.",
      example: "The results were excellent.",
      register: "neutral",
    }),
    suggestion("outstanding", {
      definition: "Exceptionally good.",
      effect: "Marks the result as standing out from others.",
      example: "An outstanding performance.",
      register: "formal",
    }),
    suggestion("impressive", {
      definition: "Evoking admiration through size, quality or skill.",
      effect: "Shifts the focus to the reader's reaction.",
      limitation: "Can sound promotional in reports.",
      register: "neutral",
    }),
    suggestion("superb", {
      definition: "Of the highest quality.",
      effect: "Warmer and more emphatic.",
      register: "conversational",
    }),
  ],
  big: [
    suggestion("substantial", {
      definition: "Of considerable importance, size or worth.",
      effect: "More formal; suits figures and amounts.",
      example: "A substantial increase in sales.",
      register: "formal",
    }),
    suggestion("considerable", {
      definition: "Notably large in size, amount or extent.",
      effect: "Measured rather than vivid.",
      register: "formal",
    }),
    suggestion("sizable", { definition: "Fairly large.", effect: "Plain and concrete.", register: "neutral" }),
  ],
  said: [
    suggestion("remarked", {
      definition: "Said something as a comment.",
      effect: "Suggests a passing observation.",
      register: "literary",
    }),
    suggestion("replied", {
      definition: "Said something in response.",
      effect: "Makes the exchange explicit.",
      register: "neutral",
    }),
    suggestion("murmured", {
      definition: "Said in a low, soft voice.",
      effect: "Adds tone and intimacy.",
      limitation: "Changes how the line is delivered.",
      register: "literary",
      senseId: "murmur-2",
    }),
  ],
};

export function refineResult(selection: string): AiResult {
  const found = refinements[selection.trim().toLowerCase()];
  if (!found)
    return { id: "ai-refine-none", summary: "", message: "No supported improvement was found.", suggestions: [] };
  return {
    id: `ai-refine-${selection.trim().toLowerCase().replace(/\s+/g, "-")}`,
    summary: `Alternatives for "${selection.trim()}".`,
    suggestions: found,
  };
}

export function moodResult(mood: string, intensity: number | null): AiResult {
  const matches = words.filter(
    (entry) => entry.mood.includes(mood.trim().toLowerCase()) && (intensity === null || entry.intensity === intensity),
  );
  return {
    id: `ai-mood-${mood.trim().toLowerCase()}-${intensity ?? "any"}`,
    summary: matches.length ? `Words with a ${mood.trim().toLowerCase()} mood.` : undefined,
    message: matches.length ? undefined : "No word matches that mood and intensity.",
    suggestions: matches.map((entry) =>
      suggestion(entry.word ?? "", {
        definition: entry.definitions[0],
        effect: `Intensity ${entry.intensity ?? "unclassified"}.`,
        example: entry.examples[0] ?? "",
        senseId: entry.senses[0].id,
      }),
    ),
  };
}

export function compareResult(compared: string[]): AiResult {
  return {
    id: `ai-compare-${compared.join("-")}`,
    summary: `How ${compared.join(", ")} differ.`,
    suggestions: compared.map((form) => {
      const entry = wordBySlug(form.toLowerCase());
      return suggestion(form, {
        definition: entry?.definitions[0] ?? "A word outside this vocabulary.",
        effect: entry ? `Carries a ${entry.mood[0]} mood.` : "No usage notes are available.",
        example: entry?.examples[0] ?? "",
        register: entry?.genre.includes("literary") ? "literary" : "neutral",
        senseId: entry?.senses[0].id ?? `${form}-1`,
      });
    }),
  };
}
