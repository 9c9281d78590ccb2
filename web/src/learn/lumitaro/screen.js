// @ts-check
// How the live demo stands for the screen objects: which element a chosen
// object outlines when the program chooses it, and the name it is shown
// under (a slide or one of the two arrow buttons names itself).
export const ELEMENT_ATTRIBUTE = 'data-lumita-element';

// The element of each object when it is chosen from a tab or by the program
// rather than by a click; imagePopup stands for the slide now shown.
export function defaultElement(demoPage, objectKey, slideIndex) {
  const selectors = {
    page: '#lumita-demo-page',
    intro: '.lumita-demo-heading',
    slider: '#lumita-demo-slider',
    imagePopup: `.lumita-demo-slide[data-slide-index="${slideIndex}"]`,
    sliderControls: '.lumita-demo-slider-controls',
    sliderNavigation: '#lumita-demo-next',
    sliderPause: '#lumita-demo-toggle',
    link: '.lumita-demo-link',
  };
  const selector = selectors[objectKey];
  if (!selector) return null;
  return demoPage.matches(selector) ? demoPage : demoPage.querySelector(selector);
}

export function displayName(objects, objectKey, element) {
  const object = objects[objectKey];
  if (!object) return '결과 화면';
  if (objectKey === 'imagePopup' && element?.dataset.slideTitle) {
    return `${element.dataset.slideTitle} 이미지 버튼과 확대 팝업`;
  }
  if (objectKey === 'sliderNavigation') {
    return element?.id === 'lumita-demo-prev' ? '이전 이미지 버튼' : '다음 이미지 버튼';
  }
  return object.name;
}
