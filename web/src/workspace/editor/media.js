// @ts-check
// The media viewer: images, sounds, videos and fonts open here instead of in
// the editor. A Blob is shown through an object URL of its own, released when
// another file or the home view takes over; a text value (say an empty file
// created under a media name) goes through the preview's virtual server.
import { editorState } from './state.js';

export const FONT_NOTICE = '글꼴 파일은 코드 편집 대신 웹페이지 미리보기에서 사용 여부를 확인하세요.';

// The virtual-server address of a project file: the folder that holds
// "virtual-server/" (the page's own, or the desktop window's preview origin),
// then the path with each segment encoded.
export function virtualServerPath(home, path) {
  return `${home}virtual-server/${path.split('/').map(encodeURIComponent).join('/')}`;
}

export function revokeMediaObjectUrl() {
  if (!editorState.mediaObjectUrl) return;
  URL.revokeObjectURL(editorState.mediaObjectUrl);
  editorState.mediaObjectUrl = '';
}

// kinds: { isImageFile, isAudioFile, isVideoFile } of the project model;
// whatever media file is none of these is a font. fallbackUrl gives the
// virtual-server address of a path.
export function fillMediaViewer(host, path, value, kinds, fallbackUrl) {
  revokeMediaObjectUrl();
  const viewer = document.createElement('div');
  viewer.className = 'image-viewer';
  const title = document.createElement('p');
  title.className = 'image-viewer-title';
  title.textContent = path;
  viewer.append(title);

  const tag = kinds.isImageFile(path) ? 'img' : kinds.isAudioFile(path) ? 'audio' : kinds.isVideoFile(path) ? 'video' : '';
  if (tag) {
    let source;
    if (value instanceof Blob) {
      source = URL.createObjectURL(value);
      editorState.mediaObjectUrl = source;
    } else {
      source = fallbackUrl(path);
    }
    const media = document.createElement(tag);
    if (media instanceof HTMLImageElement) {
      media.alt = path;
    } else {
      media.controls = true;
      media.preload = 'metadata';
    }
    media.src = source;
    viewer.append(media);
  } else {
    const notice = document.createElement('p');
    notice.className = 'asset-viewer-message';
    notice.textContent = FONT_NOTICE;
    viewer.append(notice);
  }
  host.replaceChildren(viewer);
}
