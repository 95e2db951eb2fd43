// One window's page: its own state, service client and native side. Each window builds one when
// its script loads; the two share nothing in memory.
import type { Capture, LastSentRecord, TextSelection } from "../assistant/records";
import { SuggestionRunner } from "../assistant/runner";
import type { Native } from "../desktop/native";
import { createServiceClient, type ServiceClient, type Transport } from "../service/client";
import type { AccountUser, AiResult, Suggestion } from "../service/records";
import { isMacUserAgent } from "../desktop/userAgent";
import { initialVocabularyState, type VocabularyState } from "../vocabulary/state";
import { firstSection, type SectionName } from "../main-window/sections";
import { createCredentialStore } from "../session/credentialStore";
import { createPkceGenerator, type PkceGenerator } from "../session/pkce";
import { cloneDefaultSettings, type AppSettings } from "../settings/model";
import { createSerialQueue, type SerialQueue } from "../base/serialQueue";
import { createStore, type Store } from "./store";

export interface WindowState extends VocabularyState {
  /** The settings as last applied; read at the moment of use, it is also the window's `settingsRef`. */
  settings: AppSettings;
  /** The start-up has loaded the settings or given up. */
  settingsLoaded: boolean;
  signedInUser: AccountUser | null;
  statusText: string;
  busy: boolean;
  /** The capture the assistant window shows; never set in the main window. */
  currentCapture: Capture | null;
  /** The capture's passage in the assistant window; the AI tools' context field in the main window. */
  contextText: string;
  contextSelection: TextSelection;
  aiResult: AiResult | null;
  /** The suggestion whose replacement preview is open. */
  previewSuggestion: Suggestion | null;
  undoAvailable: boolean;
  lastSent: LastSentRecord | null;
  /** Keys of phrases the automatic check skips; one may stand here more than once. */
  ignoredPhrases: string[];
  /** The main window's current section. */
  section: SectionName;
  /** The AI tools' own inputs; they outlive sections and sign-out. */
  moodText: string;
  compareText: string;
}

export interface Page {
  readonly isAssistantWindow: boolean;
  /** Whether the page's user agent names a Mac; worked out once, when the page is made. */
  readonly isMac: boolean;
  readonly native: Native;
  readonly client: ServiceClient;
  readonly generatePkcePair: PkceGenerator;
  readonly state: Store<WindowState>;
  /** The one current pairing or AI-tool request. */
  actionController: AbortController | null;
  readonly runner: SuggestionRunner;
  /**
   * Raised by every suggestion that goes ahead and every cancellation; an outcome counts only under
   * its own number. Apart from the runner's `generation`: a suggestion that is withheld, refused or
   * skipped by the runner supersedes the one before it without touching the runner.
   */
  suggestSequence: number;
  /** The element that had the focus when a word card was last chosen; it gets the focus back when the word closes. */
  returnFocus: Element | null;
  /** Raised by every action a user starts (`runAction`). */
  actionSequence: number;
  /** The numbers of the actions still running. */
  readonly actionsRunning: Set<number>;
  /** This window's own "quillory:logout" sends in flight. */
  announcingLogout: number;
  /** This window's settings saves and their broadcasts, one after another in the order of the changes. */
  readonly settingsWrites: SerialQueue;
  /** This window's saved changes, as the text of their validated record, not heard back yet; oldest first. */
  settingsUnheard: { text: string }[];
}

function initialWindowState(): WindowState {
  return {
    settings: cloneDefaultSettings(),
    settingsLoaded: false,
    signedInUser: null,
    statusText: "",
    busy: false,
    currentCapture: null,
    contextText: "",
    contextSelection: { start: 0, end: 0 },
    aiResult: null,
    previewSuggestion: null,
    undoAvailable: false,
    lastSent: null,
    ignoredPhrases: [],
    section: firstSection,
    moodText: "Quiet dread",
    compareText: "ominous, foreboding",
    ...initialVocabularyState(),
  };
}

export function createPage(options: {
  native: Native;
  isAssistantWindow: boolean;
  serviceOrigin: string;
  transport?: Transport;
  userAgent?: string;
}): Page {
  const { native, isAssistantWindow, serviceOrigin, transport, userAgent = navigator.userAgent } = options;
  return {
    isAssistantWindow,
    isMac: isMacUserAgent(userAgent),
    native,
    client: createServiceClient(serviceOrigin, createCredentialStore(native), transport),
    generatePkcePair: createPkceGenerator(native),
    state: createStore(initialWindowState()),
    actionController: null,
    runner: new SuggestionRunner(),
    suggestSequence: 0,
    returnFocus: null,
    actionSequence: 0,
    actionsRunning: new Set(),
    announcingLogout: 0,
    settingsWrites: createSerialQueue(),
    settingsUnheard: [],
  };
}
