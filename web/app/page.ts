// One window's page: its own state, service client and native side. Each window builds one when
// its script loads; the two share nothing in memory.
import type { Native } from "../platform/native";
import { createServiceClient, type ServiceClient, type Transport } from "../service/client";
import type { AccountUser } from "../service/records";
import { createCredentialStore } from "../session/credentialStore";
import { createPkceGenerator, type PkceGenerator } from "../session/pkce";
import { cloneDefaultSettings, type AppSettings } from "../settings/model";
import { createStore, type Store } from "./store";

export interface WindowState {
  /** The settings as last applied; read at the moment of use, it is also the window's `settingsRef`. */
  settings: AppSettings;
  /** The start-up has loaded the settings or given up. */
  settingsLoaded: boolean;
  signedInUser: AccountUser | null;
  statusText: string;
  busy: boolean;
}

export interface Page {
  readonly isAssistantWindow: boolean;
  readonly native: Native;
  readonly client: ServiceClient;
  readonly generatePkcePair: PkceGenerator;
  readonly state: Store<WindowState>;
  /** The one current pairing or AI-tool request. */
  actionController: AbortController | null;
}

export function initialWindowState(): WindowState {
  return { settings: cloneDefaultSettings(), settingsLoaded: false, signedInUser: null, statusText: "", busy: false };
}

export function createPage(options: {
  native: Native;
  isAssistantWindow: boolean;
  serviceOrigin: string;
  transport?: Transport;
}): Page {
  const { native, isAssistantWindow, serviceOrigin, transport } = options;
  return {
    isAssistantWindow,
    native,
    client: createServiceClient(serviceOrigin, createCredentialStore(native), transport),
    generatePkcePair: createPkceGenerator(native),
    state: createStore(initialWindowState()),
    actionController: null,
  };
}
